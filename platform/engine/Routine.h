#pragma once
// Routines: C++20 coroutines run by the frame loop, owned by a component.
//
//   engine::Routine Blink(Image& eye) {
//       for (;;) {
//           co_await engine::WaitForSeconds{3.0};
//           eye.SetSprite(closed);
//           co_await engine::WaitForNextFrame{};
//           eye.SetSprite(open);
//       }
//   }
//   StartRoutine(Blink(*eye));          // inside a component
//
// A routine may co_await another Routine; the caller resumes when the callee ends.
// Waits resume at fixed points of the frame: WaitForNextFrame and WaitForSeconds at step 4
// of a later frame, WaitForEndOfFrame at step 8. A routine ends when it returns, when its
// owner stops it, or when its owner is destroyed. Not supported: awaiting anything else
// (an rx stream, a thread) inside a routine; subscribe to the stream instead.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            if (auto next = h.promise().continuation) return next;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle CoroutineHandle() const { return handle_; }

    // Awaiting a routine from another one runs it to its end; its exception passes up.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
        handle_.promise().continuation = caller;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

enum class RoutineWait { None, NextFrame, Seconds, EndOfFrame };

// The awaiters register the suspended coroutine with the scheduler that is resuming it.
void SuspendCurrentRoutine(std::coroutine_handle<> handle, RoutineWait wait, double seconds);

struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        SuspendCurrentRoutine(h, RoutineWait::NextFrame, 0.0);
    }
    void await_resume() const noexcept {}
};

// Seconds on the frame clock; resumes at the first frame at or after the due time, never
// in the frame that started the wait.
struct WaitForSeconds {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        SuspendCurrentRoutine(h, RoutineWait::Seconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        SuspendCurrentRoutine(h, RoutineWait::EndOfFrame, 0.0);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
