/*
 * Tracks which loop is current on a thread through a linked list of open scopes: each Scope
 * remembers the one it covered and puts it back when it ends. A context counts its open scopes so
 * that its destruction under one is caught.
 */
#include "platform/rx/FrameContext.h"

#include "platform/rx/FrameScheduler.h"
#include "platform/rx/detail/Errors.h"

namespace rx {
namespace {

struct Innermost {
    FrameContext::Scope* scope = nullptr;
    FrameContext* context = nullptr;
};
thread_local Innermost innermost;

}  // namespace

FrameContext::FrameContext() : FrameContext(nullptr) {}

FrameContext::FrameContext(const void* kind)
    : scheduler_(std::make_unique<FrameScheduler>()), kind_(kind) {}

FrameContext::~FrameContext() {
    if (openScopes_ > 0)
        detail::Abort(
            "a World (or rx::FrameContext) was destroyed while a scope still makes it current; "
            "end its scopes first (destroy Worlds in the reverse order of their making)");
}

FrameContext* FrameContext::Current() {
    return innermost.context;
}

FrameContext::Scope::Scope(FrameContext& context) : context_(context), outer_(innermost.scope) {
    ++context_.openScopes_;
    innermost.scope = this;
    innermost.context = &context_;
}

FrameContext::Scope::~Scope() {
    if (innermost.scope != this)
        detail::Abort(
            "a current-World scope ended while one begun after it is still open; end scopes "
            "and destroy Worlds in the reverse order of their making (reset the old host "
            "before making the next one)");
    --context_.openScopes_;
    innermost.scope = outer_;
    // Derived from the outer scope, so closing the last one leaves both fields null and Current
    // returns null.
    innermost.context = outer_ ? &outer_->context_ : nullptr;
}

}  // namespace rx
