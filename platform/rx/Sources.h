#pragma once
// Streams driven by the frame, on the FrameScheduler current when they are subscribed:
//
//   rx::Timer(2.0).Subscribe([this] { Close(); }).AddTo(*this);       // once, 2 s from now
//   rx::Interval(0.5).Subscribe([this](int64_t n) { Blink(n); }).AddTo(*this);
//   rx::EveryUpdate().Subscribe([this] { Follow(); }).AddTo(*this);
//
// Timer(seconds): one value (0) at the first RunDueTimers whose clock has reached
//   subscribe time + seconds, then completion.
// Interval(seconds): values 0, 1, 2, ... due at subscribe time + k * seconds (k = 1, 2, ...),
//   at most one per RunDueTimers. A frame longer than several periods drops the ticks it
//   missed rather than delivering them in a burst: the values stay consecutive and the next
//   one is due at the first k * seconds after the frame's clock. A period of zero or less
//   delivers at every RunDueTimers.
// EveryUpdate(), EveryEndOfFrame(): values 0, 1, 2, ... at each RunUpdate / RunEndOfFrame.
// Subscribed during a run of its kind, a source is first considered by the next one.
// Disposing the subscription removes the timer or hook.
//
// Without a current loop (FrameContext.h), subscribing delivers an error (logged when
// unhandled).
// Not supported: other clocks (wall-clock time; use engine::Time and a timer instead).
#include <cstdint>

#include "platform/rx/FrameScheduler.h"
#include "platform/rx/Observable.h"

namespace rx {

Observable<int64_t> Timer(double seconds);
Observable<int64_t> Interval(double seconds);
Observable<int64_t> EveryUpdate();
Observable<int64_t> EveryEndOfFrame();

}  // namespace rx
