/*
 * Runs timers, frame hooks and posted work when the loop calls for them, against a clock that
 * moves only in SetClock. Timers and hooks sit in slot lists in a state object the scheduler owns,
 * and the Subscription returned for an entry holds that state weakly, with an id to remove the
 * entry. Posted work goes through a separate locked queue that a drain empties in batches.
 * SetClock must come before RunDueTimers in a frame, because due times are compared with the
 * stored seconds.
 */
#include "platform/rx/FrameScheduler.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "platform/rx/FrameContext.h"
#include "platform/rx/detail/Errors.h"
#include "platform/rx/detail/SlotList.h"

namespace rx {
namespace detail {

struct TimerEntry {
    double start = 0.0;
    double period = 0.0;
    bool repeat = false;
    int64_t tick = 0;  // the interval's due time is start + tick * period
    double due = 0.0;
    // The value sent next. It counts deliveries, so unlike `tick` it has no gaps when ticks are
    // missed.
    int64_t count = 0;
    std::shared_ptr<Observer<int64_t>> observer;
};

struct HookEntry {
    int64_t count = 0;
    std::shared_ptr<Observer<int64_t>> observer;
};

// Main-thread state; observers and subscriptions hold it weakly.
struct FrameSchedulerState {
    double seconds = 0.0;
    double delta = 0.0;
    SlotList<TimerEntry> timers;
    SlotList<HookEntry> updates;
    SlotList<HookEntry> endOfFrame;
};

// The only state shared between threads. Kept apart from FrameSchedulerState so that a
// poster holding it last never destroys main-thread observers on its own thread.
struct MainThreadQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
    // Set under the mutex by the scheduler's destructor; from then on PostTo refuses work, even
    // for a caller that still holds the queue.
    bool closed = false;
};

}  // namespace detail

namespace {

// Periods shorter than this would make NextDue loop for ages; they mean "every run".
constexpr double kMinPeriod = 1e-9;

bool Reached(double now, double due) {
    // A due time of 1.0 is reached at 0.9999995, as adding 1e-6 gives 1.0000005.
    return now + FrameScheduler::kClockTolerance >= due;
}

bool PostTo(detail::MainThreadQueue& queue, std::function<void()>& work) {
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (!queue.closed) {
            queue.items.push_back(std::move(work));
            return true;
        }
    }
    // Dropped outside the lock: its destructor may post.
    work = nullptr;
    return false;
}

// The frame never sees an observer's exception.
void Deliver(Observer<int64_t>& observer, int64_t value) {
    try {
        observer.OnNext(value);
    } catch (...) {
        // Nothing here removes the entry after a throw, so an interval or hook stays in its list
        // and the rest of the run goes on.
        detail::LogError("an observer of a frame source threw", std::current_exception());
    }
}

void Complete(Observer<int64_t>& observer) {
    try {
        observer.OnCompleted();
    } catch (...) {
        detail::LogError("an observer of a frame source threw", std::current_exception());
    }
}

// Missed ticks are dropped: the next due time is the first tick after `now`.
void Advance(detail::TimerEntry& e, double now) {
    if (e.period <= 0.0) {
        e.due = now;
        return;
    }
    int64_t tick = e.tick + 1;
    double elapsed = std::floor((now - e.start) / e.period);
    // Jumps over the missed ticks at once instead of stepping through them. With start 0, period 1
    // and tick 1, a run at 3.5 gives elapsed 3, so tick becomes 4 and due 4.0. The loop below
    // covers the clock tolerance: at 2.9999999 elapsed is 2 and tick 3, but 3.0 already counts as
    // reached, so it moves on to 4; otherwise the next run would fire once more for tick 3.
    if (elapsed + 1 > static_cast<double>(tick)) tick = static_cast<int64_t>(elapsed) + 1;
    while (Reached(now, e.start + static_cast<double>(tick) * e.period)) ++tick;
    e.tick = tick;
    e.due = e.start + static_cast<double>(tick) * e.period;
}

Subscription AddTimerTo(const std::shared_ptr<detail::FrameSchedulerState>& state, double delay,
                        std::optional<double> period, std::shared_ptr<Observer<int64_t>> observer) {
    detail::FrameSchedulerState& s = *state;
    detail::TimerEntry e;
    e.start = s.seconds;
    e.observer = std::move(observer);
    if (!period) {
        e.due = s.seconds + (delay > 0.0 ? delay : 0.0);  // NaN and negatives: next run
    } else {
        e.repeat = true;
        // The comparison is false for NaN too, so that also becomes 0, which Advance treats as due
        // on every run.
        e.period = *period >= kMinPeriod ? *period : 0.0;
        e.tick = 1;
        e.due = e.start + e.period;
    }
    uint64_t id = s.timers.Add(std::move(e));
    return Subscription([weak = std::weak_ptr<detail::FrameSchedulerState>(state), id] {
        if (auto st = weak.lock()) st->timers.Remove(id);
    });
}

}  // namespace

FrameScheduler::FrameScheduler()
    : state_(std::make_shared<detail::FrameSchedulerState>()),
      queue_(std::make_shared<detail::MainThreadQueue>()) {}

FrameScheduler::~FrameScheduler() {
    // A run still on the stack would go on using members freed here.
    if (draining_ || state_->timers.InPass() || state_->updates.InPass() ||
        state_->endOfFrame.InPass()) {
        detail::Abort(
            "FrameScheduler destroyed from inside one of its runs; destroy the World (or the "
            "test's scheduler) outside its frame, e.g. after RunFrame returns");
    }
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->closed = true;
        dropped.swap(queue_->items);
    }
    // Destroyed outside the lock, because a task's destructor may post and the mutex is not
    // recursive; such a post finds the queue closed. `state_` still exists here, so subscriptions
    // held by the tasks can still remove their timers.
    dropped.clear();
    state_.reset();
}

FrameScheduler* FrameScheduler::Current() {
    FrameContext* context = FrameContext::Current();
    return context ? &context->Scheduler() : nullptr;
}

void FrameScheduler::SetClock(double seconds, double delta) {
    state_->seconds = seconds;
    state_->delta = delta;
}

double FrameScheduler::Seconds() const {
    return state_->seconds;
}
double FrameScheduler::DeltaTime() const {
    return state_->delta;
}

void FrameScheduler::DrainMainThreadQueue() {
    // A task that drains again would run work posted after this drain began.
    if (draining_) return;
    draining_ = true;
    std::vector<std::function<void()>> batch = std::move(drainBuffer_);
    batch.clear();
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        // The lock covers only the swap, so tasks can post while they run. The queue gets the
        // emptied old batch and its capacity in exchange.
        batch.swap(queue_->items);
    }
    for (std::function<void()>& work : batch) {
        try {
            work();
        } catch (...) {
            detail::LogError("a main-thread task threw", std::current_exception());
        }
    }
    // Cleared while draining_ is still set, so a drain called from a task's destructor returns at
    // once.
    batch.clear();
    drainBuffer_ = std::move(batch);
    draining_ = false;
}

void FrameScheduler::RunDueTimers() {
    detail::FrameSchedulerState& s = *state_;
    detail::SlotList<detail::TimerEntry>::Pass pass(s.timers);
    for (size_t i = 0; i < pass.Limit(); ++i) {
        detail::TimerEntry* e = s.timers.LiveAt(i);
        if (!e || !Reached(s.seconds, e->due)) continue;
        Observer<int64_t>* observer = e->observer.get();
        if (!e->repeat) {
            // Marked only: the slot keeps the observer alive until the pass ends.
            s.timers.RemoveAt(i);
            Deliver(*observer, 0);
            Complete(*observer);
        } else {
            int64_t value = e->count++;
            // Moved on before delivery, so the entry is not touched after the observer runs, which
            // may dispose this very interval.
            Advance(*e, s.seconds);
            Deliver(*observer, value);
        }
    }
}

void FrameScheduler::RunUpdate() {
    RunHook(Hook::Update);
}
void FrameScheduler::RunEndOfFrame() {
    RunHook(Hook::EndOfFrame);
}

void FrameScheduler::RunHook(Hook hook) {
    detail::SlotList<detail::HookEntry>& list =
        hook == Hook::Update ? state_->updates : state_->endOfFrame;
    detail::SlotList<detail::HookEntry>::Pass pass(list);
    for (size_t i = 0; i < pass.Limit(); ++i) {
        detail::HookEntry* e = list.LiveAt(i);
        if (!e) continue;
        Observer<int64_t>* observer = e->observer.get();
        // The count is raised before OnNext runs, as arguments are evaluated before the call.
        Deliver(*observer, e->count++);
    }
}

void FrameScheduler::Post(std::function<void()> work) {
    PostTo(*queue_, work);
}

size_t FrameScheduler::PendingCount() const {
    return state_->timers.LiveCount() + state_->updates.LiveCount() +
           state_->endOfFrame.LiveCount();
}

FrameScheduler::Link FrameScheduler::GetLink() const {
    Link link;
    link.state_ = state_;
    link.queue_ = queue_;
    return link;
}

std::optional<double> FrameScheduler::Link::Seconds() const {
    if (auto s = state_.lock()) return s->seconds;
    return std::nullopt;
}

bool FrameScheduler::Link::Post(std::function<void()> work) const {
    // The locked pointer keeps the queue alive for the call; if the scheduler's destructor closes
    // it first, PostTo returns false.
    if (auto q = queue_.lock()) return PostTo(*q, work);
    return false;
}

Subscription FrameScheduler::AddTimer(double delay, std::optional<double> period,
                                      std::shared_ptr<Observer<int64_t>> observer) {
    return AddTimerTo(state_, delay, period, std::move(observer));
}

Subscription FrameScheduler::Link::Timer(double seconds,
                                         std::shared_ptr<Observer<int64_t>> observer) const {
    auto state = state_.lock();
    if (!state) return Subscription::Empty();
    return AddTimerTo(state, seconds, std::nullopt, std::move(observer));
}

Subscription FrameScheduler::AddHook(Hook hook, std::shared_ptr<Observer<int64_t>> observer) {
    detail::SlotList<detail::HookEntry>& list =
        hook == Hook::Update ? state_->updates : state_->endOfFrame;
    uint64_t id = list.Add(detail::HookEntry{0, std::move(observer)});
    // The hook kind is captured with the id because the id came from one of two lists.
    return Subscription([weak = std::weak_ptr<detail::FrameSchedulerState>(state_), hook, id] {
        if (auto st = weak.lock()) (hook == Hook::Update ? st->updates : st->endOfFrame).Remove(id);
    });
}

}  // namespace rx
