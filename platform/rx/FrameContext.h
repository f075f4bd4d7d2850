#pragma once
// The loop running on this thread, as the streams see it. Its pointer is the one ambient
// pointer of the game: engine::World is the game's loop (engine::World::CurrentScope sets
// it), and the frame sources (Timer, Interval, EveryUpdate, EveryEndOfFrame, ThrottleFirst,
// ObserveOnMainThread) bind to the scheduler of the loop current when they are subscribed.
// rx's own tests make a bare one:
//
//   rx::FrameContext loop;                   // owns its scheduler
//   rx::FrameContext::Scope running(loop);   // current until `running` ends
//   rx::Timer(1.0).Subscribe([] { ... });    // on loop.Scheduler()
//
// Scopes nest strictly: ending one while a scope begun after it is still open, or
// destroying a loop that a scope still names, aborts with a message naming the fix.
// Each thread has its own current loop (none on a worker thread).
// Not supported: moving a scope to another thread.
#include <cstddef>
#include <memory>

namespace rx {

class FrameScheduler;

class FrameContext {
public:
    FrameContext();
    virtual ~FrameContext();
    FrameContext(const FrameContext&) = delete;
    FrameContext& operator=(const FrameContext&) = delete;

    // The loop of the innermost open scope on this thread, or null.
    static FrameContext* Current();

    FrameScheduler& Scheduler() { return *scheduler_; }
    const FrameScheduler& Scheduler() const { return *scheduler_; }
    // What kind of loop this is, for the layer that made it (the engine tells a World by it
    // without a dynamic_cast on every lookup); null for a bare loop.
    const void* Kind() const { return kind_; }

    class Scope {
    public:
        explicit Scope(FrameContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FrameContext& context_;
        Scope* outer_;
    };

protected:
    explicit FrameContext(const void* kind);

private:
    std::unique_ptr<FrameScheduler> scheduler_;
    const void* kind_ = nullptr;
    size_t openScopes_ = 0;
};

}  // namespace rx
