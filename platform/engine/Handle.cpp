/*
 * Ends the program when a handle without a live target is dereferenced, first printing whether it
 * was empty or its object destroyed, so Handle::Alive() never returns null.
 */
#include "platform/engine/Handle.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void DeadHandleDereferenced(bool hadTarget) {
    std::fputs(hadTarget
                   ? "engine::Handle: '->' or '*' on a handle whose object has been destroyed; "
                     "resolve it with Get() and test the result where the object may be gone\n"
                   : "engine::Handle: '->' or '*' on an empty handle; test it (or Get()) first\n",
               stderr);
    std::abort();
}

}  // namespace engine::detail
