#pragma once
// The frame side of rx: the frame clock, frame hooks, timers and the main-thread queue.
// The World owns exactly one per running loop and calls it at fixed steps of the frame:
//
//   scheduler.SetClock(seconds, delta);     // frame start
//   scheduler.DrainMainThreadQueue();       // step 2
//   scheduler.RunDueTimers();               // step 3
//   scheduler.RunUpdate();                  // step 5
//   scheduler.RunEndOfFrame();              // step 8
//
// Streams reach it through FrameScheduler::Current(), the scheduler of the loop current on
// this thread (FrameContext.h: the running World): rx::Timer, rx::Interval, rx::EveryUpdate,
// rx::EveryEndOfFrame (Sources.h), ThrottleFirst and ObserveOnMainThread bind to it when
// they are subscribed. A scheduler of its own is never current; tests own theirs.
//
// Timers fire at the first RunDueTimers whose clock has reached their due time. Times within
// a microsecond count as reached: the frame clock is a sum of frame deltas, and 30 frames of
// 1/30 s add up to a hair under one second. What is subscribed during a run is first
// considered by the next run of that kind.
//
// Threads: only Post is thread-safe (its mutex is the one lock of the game); everything else
// is for the thread that created the scheduler. Not supported: destroying the scheduler
// from inside one of its runs (a checked error), and running frames on two threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rx/Observer.h"
#include "platform/rx/Subscription.h"

namespace rx {

template <typename T>
class Observable;

namespace detail {
struct FrameSchedulerState;
struct MainThreadQueue;
}  // namespace detail

class FrameScheduler {
public:
    // Times closer than this count as equal (see above).
    static constexpr double kClockTolerance = 1e-6;

    FrameScheduler();
    ~FrameScheduler();
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    // The scheduler of the current FrameContext on this thread, or null.
    static FrameScheduler* Current();

    void SetClock(double seconds, double delta);
    double Seconds() const;
    double DeltaTime() const;

    // Runs the work posted before this call, in posting order. Work posted meanwhile waits
    // for the next drain, so a task that posts itself cannot starve the frame. A task that
    // throws is logged and the rest still run.
    void DrainMainThreadQueue();
    void RunDueTimers();
    void RunUpdate();
    void RunEndOfFrame();

    // Thread-safe: queues `work` for the next DrainMainThreadQueue. After the scheduler is
    // destroyed, work is dropped.
    void Post(std::function<void()> work);

    // Live timers, intervals and frame hooks: what disposing or completing should remove.
    size_t PendingCount() const;

    // A weak reference for operators whose observers may outlive the scheduler or run on
    // other threads. Seconds() is for the scheduler's thread; Post is thread-safe.
    class Link {
    public:
        Link() = default;
        bool Alive() const { return !state_.expired(); }
        std::optional<double> Seconds() const;
        // False (and `work` dropped) when the scheduler is gone.
        bool Post(std::function<void()> work) const;
        // A one-shot timer on this scheduler, as rx::Timer makes on the current one, for an
        // operator bound at subscription; an empty subscription when the scheduler is gone.
        Subscription Timer(double seconds, std::shared_ptr<Observer<int64_t>> observer) const;

    private:
        friend class FrameScheduler;
        std::weak_ptr<detail::FrameSchedulerState> state_;
        std::weak_ptr<detail::MainThreadQueue> queue_;
    };
    Link GetLink() const;

private:
    friend Observable<int64_t> Timer(double seconds);
    friend Observable<int64_t> Interval(double seconds);
    friend Observable<int64_t> EveryUpdate();
    friend Observable<int64_t> EveryEndOfFrame();

    enum class Hook { Update, EndOfFrame };
    // Without a period the timer fires once; a period of zero or less fires every run.
    Subscription AddTimer(double delay, std::optional<double> period,
                          std::shared_ptr<Observer<int64_t>> observer);
    Subscription AddHook(Hook hook, std::shared_ptr<Observer<int64_t>> observer);
    void RunHook(Hook hook);

    std::shared_ptr<detail::FrameSchedulerState> state_;
    std::shared_ptr<detail::MainThreadQueue> queue_;
    std::vector<std::function<void()>> drainBuffer_;  // swapped with the queue to reuse capacity
    bool draining_ = false;
};

}  // namespace rx
