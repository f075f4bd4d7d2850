/*
 * Builds the frame-driven streams. Calling one of these functions starts nothing: the scheduler is
 * looked up inside the lambda, at subscribe time, so an Observable may be made before a loop is
 * current and each subscription registers its own timer or hook. Without a scheduler the observer
 * gets OnError before Subscribe returns, and the caller an empty Subscription with nothing to
 * cancel.
 */
#include "platform/rx/Sources.h"

#include <memory>

#include "platform/rx/detail/Errors.h"

namespace rx {

Observable<int64_t> Timer(double seconds) {
    return Observable<int64_t>([seconds](std::shared_ptr<Observer<int64_t>> observer) {
        FrameScheduler* scheduler = FrameScheduler::Current();
        if (!scheduler) {
            observer->OnError(detail::NoSchedulerError("Timer"));
            return Subscription::Empty();
        }
        // No period is passed, so it fires once: subscribed at clock 10, Timer(2.0) is due at 12.
        return scheduler->AddTimer(seconds, std::nullopt, std::move(observer));
    });
}

Observable<int64_t> Interval(double seconds) {
    return Observable<int64_t>([seconds](std::shared_ptr<Observer<int64_t>> observer) {
        FrameScheduler* scheduler = FrameScheduler::Current();
        if (!scheduler) {
            observer->OnError(detail::NoSchedulerError("Interval"));
            return Subscription::Empty();
        }
        // First the delay, then the period: subscribed at 10, Interval(0.5) is due at 10.5, 11,
        // 11.5.
        return scheduler->AddTimer(seconds, seconds, std::move(observer));
    });
}

Observable<int64_t> EveryUpdate() {
    return Observable<int64_t>([](std::shared_ptr<Observer<int64_t>> observer) {
        FrameScheduler* scheduler = FrameScheduler::Current();
        if (!scheduler) {
            observer->OnError(detail::NoSchedulerError("EveryUpdate"));
            return Subscription::Empty();
        }
        return scheduler->AddHook(FrameScheduler::Hook::Update, std::move(observer));
    });
}

Observable<int64_t> EveryEndOfFrame() {
    return Observable<int64_t>([](std::shared_ptr<Observer<int64_t>> observer) {
        FrameScheduler* scheduler = FrameScheduler::Current();
        if (!scheduler) {
            observer->OnError(detail::NoSchedulerError("EveryEndOfFrame"));
            return Subscription::Empty();
        }
        return scheduler->AddHook(FrameScheduler::Hook::EndOfFrame, std::move(observer));
    });
}

}  // namespace rx
