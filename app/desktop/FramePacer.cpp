#include "app/desktop/FramePacer.h"

#include <algorithm>

namespace app {

FramePacer::FramePacer(double fps) : period_(fps > 0 ? 1.0 / fps : 1.0 / 60.0) {}

double FramePacer::BeginFrame(double now) {
    double delta = period_;
    if (started_) {
        delta = std::clamp(now - lastBegin_, 0.0, MaxDelta);
        // More than a whole frame late: a new schedule from now, no burst of frames.
        nextDue_ = now > nextDue_ + period_ ? now + period_ : nextDue_ + period_;
    } else {
        nextDue_ = now + period_;
        started_ = true;
    }
    lastBegin_ = now;
    return delta;
}

double FramePacer::SleepBeforeNext(double now) const {
    return started_ ? std::max(0.0, nextDue_ - now) : 0.0;
}

void FramePacer::Restart() {
    started_ = false;
}

}  // namespace app
