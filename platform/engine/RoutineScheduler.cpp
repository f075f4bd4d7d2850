/*
 * Runs coroutines in step with the frame: Start runs a routine at once up to its first wait, and
 * the two passes resume it when that wait falls due. Resume publishes the scheduler in a
 * thread-local and the entry in current_, which is how an awaiter reaches the entry where
 * SuspendCurrentRoutine records the wait. Stopping or ending a routine only marks its entry; Prune
 * frees marked entries once no pass or routine is under way.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace engine {
namespace {
thread_local RoutineScheduler* resuming = nullptr;
// The frame clock is a sum of deltas: 30 frames of 1/60 s fall a hair short of 0.5 s.
constexpr double kClockTolerance = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    // Frames are destroyed by their Routine owners; nothing may resume them now.
    entries_.clear();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, double now, int64_t frame) {
    // Ids count up from 1, so 0 can stand for no routine.
    if (!routine.Valid()) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->routine = std::move(routine);
    // The list holds entries by pointer, so ref stays valid when this routine starts others and
    // the vector grows.
    Entry& ref = *entry;
    entries_.push_back(std::move(entry));
    now_ = now;
    frame_ = frame;
    Resume(ref, ref.routine.CoroutineHandle());
    // Read before Prune, which may free the entry if the routine ended without waiting.
    RoutineId id = ref.id;
    Prune();
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e->id == id) {
            e->cancelled = true;
            dirty_ = true;
        }
    Prune();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e->owner == &owner) {
            e->cancelled = true;
            dirty_ = true;
        }
    Prune();
}

void RoutineScheduler::ResumeFrameWaits(double now, int64_t frame) {
    now_ = now;
    frame_ = frame;
    ++passDepth_;
    // Routines started during the pass first run at their own start; skip them here.
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        // A wait made in frame 10 has waitFrame 10 and is passed over until frame 11, even a wait
        // of zero seconds.
        if (e.cancelled || e.waitFrame >= frame || e.owner->IsDestroying()) continue;
        bool due = (e.wait == RoutineWait::NextFrame) ||
                   (e.wait == RoutineWait::Seconds && now + kClockTolerance >= e.until);
        if (due) Resume(e, e.resumePoint);
    }
    --passDepth_;
    Prune();
}

void RoutineScheduler::ResumeEndOfFrame(double now, int64_t frame) {
    now_ = now;
    frame_ = frame;
    ++passDepth_;
    // Ids are gathered first, so a routine that waits for the end of the frame again during this
    // pass is not resumed twice. There is no waitFrame test: a wait made earlier in this frame is
    // due now.
    std::vector<RoutineId> waiting;
    for (auto& e : entries_)
        if (!e->cancelled && e->wait == RoutineWait::EndOfFrame) waiting.push_back(e->id);
    for (RoutineId id : waiting) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [id](const auto& e) { return e->id == id; });
        if (it == entries_.end() || (*it)->cancelled || (*it)->owner->IsDestroying()) continue;
        if ((*it)->wait == RoutineWait::EndOfFrame) Resume(**it, (*it)->resumePoint);
    }
    --passDepth_;
    Prune();
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return !e->cancelled; }));
}

void RoutineScheduler::Resume(Entry& entry, std::coroutine_handle<> point) {
    // Saved because a routine may start another while it runs; the outer one must be current again
    // when the inner one suspends.
    RoutineScheduler* previousScheduler = resuming;
    Entry* previousEntry = current_;
    resuming = this;
    current_ = &entry;
    // Cleared so that None after the resume can only mean that no awaiter registered a new wait.
    entry.wait = RoutineWait::None;
    entry.running = true;
    point.resume();
    entry.running = false;
    current_ = previousEntry;
    resuming = previousScheduler;

    if (entry.wait == RoutineWait::None) {
        // No wait registered: the routine has ended (or failed).
        auto& promise = entry.routine.CoroutineHandle().promise();
        // This is the outermost routine's promise: an exception in an awaited routine is rethrown
        // into its caller, and arrives here only if no caller catches it.
        if (promise.error) {
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& ex) {
                Log::Error(std::string("Routine of ") + entry.owner->Owner().Path() +
                           " failed: " + ex.what());
            } catch (...) {
                Log::Error("Routine of " + entry.owner->Owner().Path() + " failed");
            }
        }
        entry.cancelled = true;
        dirty_ = true;
    }
}

void RoutineScheduler::Prune() {
    // Never shift the list under a pass or a running routine.
    if (!dirty_ || passDepth_ > 0 || current_) return;
    // Entries still executing (a routine that stopped itself) are freed on a later prune.
    bool anyRunning = false;
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        if (e->running) {
            anyRunning = anyRunning || e->cancelled;
            return false;
        }
        return e->cancelled;
    });
    entries_.erase(it, entries_.end());
    // Stays set while a cancelled entry had to be kept, so that a later call tries again.
    dirty_ = anyRunning;
}

void SuspendCurrentRoutine(std::coroutine_handle<> handle, RoutineWait wait, double seconds) {
    RoutineScheduler* s = resuming;
    if (!s || !s->current_) {
        std::fprintf(stderr,
                     "A routine waited outside the frame loop: start it with "
                     "Component::StartRoutine instead of resuming it by hand.\n");
        std::abort();
    }
    auto* e = s->current_;
    // With nested routines this is the innermost coroutine, while the entry owns the outermost.
    // Resuming here continues the callee, whose final suspend then hands control to its caller.
    e->resumePoint = handle;
    e->wait = wait;
    // Counted from the clock of the current pass or Start: a 3 second wait made at 12.0 is due at
    // 15.0.
    e->until = s->now_ + seconds;
    e->waitFrame = s->frame_;
}

}  // namespace engine
