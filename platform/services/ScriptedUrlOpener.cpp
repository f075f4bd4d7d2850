/*
 * Stores the address before telling the listener, whose line reads the stored copy.
 */
#include "platform/services/ScriptedUrlOpener.h"

namespace services {

bool ScriptedUrlOpener::Open(std::string_view url) {
    opened_.emplace_back(url);
    if (listener_) listener_("Open " + opened_.back());
    return true;
}

}  // namespace services
