#pragma once
// A bare loop, current for as long as it lives, as a World is: the frame sources bind to
// its scheduler.
#include "platform/rx/FrameContext.h"
#include "platform/rx/FrameScheduler.h"

namespace rxtest {

struct TestLoop : rx::FrameContext {
    rx::FrameContext::Scope running{*this};
};

}  // namespace rxtest
