#pragma once
// The sinks behind Observable's operators. An exception from a user function (selector,
// predicate, action) becomes OnError downstream and ends the chain.
#include <cmath>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/rx/FrameScheduler.h"
#include "platform/rx/detail/SinkBase.h"

namespace rx::detail {

template <typename In, typename Out, typename F>
class SelectSink final : public OperatorSink<In, Out> {
public:
    SelectSink(std::shared_ptr<Observer<Out>> down, F f)
        : OperatorSink<In, Out>(std::move(down)), f_(std::move(f)) {}

    void OnNext(const In& value) override {
        if (this->Stopped()) return;
        std::optional<Out> out;
        try {
            out.emplace(std::invoke(f_, value));
        } catch (...) {
            this->Fail(std::current_exception());
            return;
        }
        this->down_->OnNext(*out);
    }

private:
    F f_;
};

template <typename T, typename P>
class WhereSink final : public OperatorSink<T, T> {
public:
    WhereSink(std::shared_ptr<Observer<T>> down, P p)
        : OperatorSink<T, T>(std::move(down)), p_(std::move(p)) {}

    void OnNext(const T& value) override {
        if (this->Stopped()) return;
        bool pass = false;
        try {
            pass = static_cast<bool>(std::invoke(p_, value));
        } catch (...) {
            this->Fail(std::current_exception());
            return;
        }
        if (pass) this->down_->OnNext(value);
    }

private:
    P p_;
};

template <typename T>
class DistinctUntilChangedSink final : public OperatorSink<T, T> {
public:
    using OperatorSink<T, T>::OperatorSink;

    void OnNext(const T& value) override {
        if (this->Stopped()) return;
        if (last_ && *last_ == value) return;
        last_ = value;
        this->down_->OnNext(value);
    }

private:
    std::optional<T> last_;
};

template <typename T>
class ThrottleFirstSink final : public OperatorSink<T, T> {
public:
    ThrottleFirstSink(std::shared_ptr<Observer<T>> down, double seconds, FrameScheduler::Link clock)
        : OperatorSink<T, T>(std::move(down)), seconds_(seconds), clock_(std::move(clock)) {}

    void OnNext(const T& value) override {
        if (this->Stopped()) return;
        std::optional<double> now = clock_.Seconds();
        if (now) {
            if (passed_ && *now + FrameScheduler::kClockTolerance < last_ + seconds_) return;
            passed_ = true;
            last_ = *now;
        }  // else the frame clock is gone with its World; nothing to throttle by
        this->down_->OnNext(value);
    }

private:
    double seconds_;
    FrameScheduler::Link clock_;
    double last_ = 0.0;
    bool passed_ = false;
};

// Delay: values wait in arrival order for their due time on the bound scheduler, behind one
// one-shot timer for the earliest; completion waits behind the last value, an error does not.
// While anything waits, the timer holds the sink, so a source that completed may let go.
template <typename T>
class DelaySink final : public OperatorSink<T, T> {
public:
    DelaySink(std::shared_ptr<Observer<T>> down, double seconds, FrameScheduler::Link clock)
        : OperatorSink<T, T>(std::move(down)),
          seconds_(std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0),
          clock_(std::move(clock)) {}

    void OnNext(const T& value) override {
        if (this->Stopped()) return;
        Enqueue(value);
    }

    void OnCompleted() override {
        if (this->Stopped()) return;
        auto keep = this->shared_from_this();
        this->ReleaseUpstream();
        Enqueue(std::nullopt);
    }

private:
    struct Pending {
        double due;
        std::optional<T> value;  // none: the completion
    };

    class Wake final : public Observer<int64_t> {
    public:
        explicit Wake(std::shared_ptr<DelaySink> sink) : sink_(std::move(sink)) {}
        void OnNext(const int64_t&) override { sink_->Flush(); }
        void OnError(std::exception_ptr) override {}
        void OnCompleted() override {}

    private:
        std::shared_ptr<DelaySink> sink_;
    };

    void Enqueue(std::optional<T> value) {
        std::optional<double> now = clock_.Seconds();
        if (!now) return;  // the frame clock went with its World: nothing will come due
        pending_.push_back({*now + seconds_, std::move(value)});
        if (pending_.size() == 1) Arm();
    }

    void Arm() {
        std::optional<double> now = clock_.Seconds();
        if (!now) return;
        auto self = std::static_pointer_cast<DelaySink>(this->shared_from_this());
        timer_ = clock_.Timer(pending_.front().due - *now, std::make_shared<Wake>(self));
    }

    // Everything due by now goes out in one run: a timer armed during a run would wait for
    // the next frame's.
    void Flush() {
        auto keep = this->shared_from_this();
        Subscription fired = std::move(timer_);
        std::optional<double> now = clock_.Seconds();
        while (now && !this->Stopped() && !pending_.empty() &&
               *now + FrameScheduler::kClockTolerance >= pending_.front().due) {
            Pending next = std::move(pending_.front());
            pending_.pop_front();
            if (!next.value) {
                this->Finish();
                return;
            }
            this->down_->OnNext(*next.value);
        }
        if (!this->Stopped() && !pending_.empty()) Arm();
    }

    void OnStop() override {
        pending_.clear();
        Subscription timer = std::move(timer_);
        timer.Dispose();
    }

    double seconds_;
    FrameScheduler::Link clock_;
    std::deque<Pending> pending_;
    Subscription timer_;
};

template <typename T, typename P>
class TakeWhileSink final : public OperatorSink<T, T> {
public:
    TakeWhileSink(std::shared_ptr<Observer<T>> down, P p)
        : OperatorSink<T, T>(std::move(down)), p_(std::move(p)) {}

    void OnNext(const T& value) override {
        if (this->Stopped()) return;
        bool keep = false;
        try {
            keep = static_cast<bool>(std::invoke(p_, value));
        } catch (...) {
            this->Fail(std::current_exception());
            return;
        }
        if (keep) {
            this->down_->OnNext(value);
        } else {
            this->Finish();
        }
    }

private:
    P p_;
};

template <typename T, typename A>
class DoSink final : public OperatorSink<T, T> {
public:
    DoSink(std::shared_ptr<Observer<T>> down, A a)
        : OperatorSink<T, T>(std::move(down)), a_(std::move(a)) {}

    void OnNext(const T& value) override {
        if (this->Stopped()) return;
        try {
            std::invoke(a_, value);
        } catch (...) {
            this->Fail(std::current_exception());
            return;
        }
        this->down_->OnNext(value);
    }

private:
    A a_;
};

template <typename T>
class FirstSink final : public OperatorSink<T, T> {
public:
    using OperatorSink<T, T>::OperatorSink;

    void OnNext(const T& value) override {
        if (this->Stopped()) return;
        auto keep = this->shared_from_this();
        this->Stop();
        this->down_->OnNext(value);
        this->down_->OnCompleted();
    }

    void OnCompleted() override {
        this->Fail(std::make_exception_ptr(
            std::runtime_error("First(): the stream completed without a value")));
    }
};

// SelectMany: each inner stream is subscribed through an InnerSink that reports back.
// The outer sink owns the inner subscriptions; the inner sinks keep the outer one alive.
template <typename T, typename U, typename F>
class SelectManySink final : public OperatorSink<T, U> {
public:
    SelectManySink(std::shared_ptr<Observer<U>> down, F f)
        : OperatorSink<T, U>(std::move(down)), f_(std::move(f)) {}

    void OnNext(const T& value) override {
        if (this->Stopped()) return;
        std::optional<Observable<U>> inner;
        try {
            inner.emplace(std::invoke(f_, value));
        } catch (...) {
            this->Fail(std::current_exception());
            return;
        }
        uint64_t id = nextId_++;
        ++active_;
        auto sink = std::make_shared<InnerSink>(
            std::static_pointer_cast<SelectManySink>(this->shared_from_this()), id);
        Subscription subscription = Attach(*inner, sink);
        // An inner stream that finished while being subscribed is not kept.
        if (!sink->Stopped() && !this->Stopped()) inners_.emplace(id, std::move(subscription));
    }

    void OnCompleted() override {
        if (this->Stopped()) return;
        auto keep = this->shared_from_this();
        outerDone_ = true;
        this->ReleaseUpstream();
        if (active_ == 0) this->Finish();
    }

private:
    class InnerSink final : public SinkBase<U> {
    public:
        InnerSink(std::shared_ptr<SelectManySink> parent, uint64_t id)
            : parent_(std::move(parent)), id_(id) {}

        void OnNext(const U& value) override {
            if (this->Stopped()) return;
            parent_->InnerNext(value);
        }
        void OnError(std::exception_ptr error) override {
            if (this->Stopped()) return;
            auto keep = this->shared_from_this();
            this->Stop();
            parent_->Fail(error);
        }
        void OnCompleted() override {
            if (this->Stopped()) return;
            auto keep = this->shared_from_this();
            this->Stop();
            parent_->InnerCompleted(id_);
        }

    private:
        std::shared_ptr<SelectManySink> parent_;
        uint64_t id_;
    };

    void InnerNext(const U& value) {
        if (!this->Stopped()) this->down_->OnNext(value);
    }

    void InnerCompleted(uint64_t id) {
        --active_;
        auto it = inners_.find(id);
        if (it != inners_.end()) {
            Subscription done = std::move(it->second);
            inners_.erase(it);
        }
        if (outerDone_ && active_ == 0) this->Finish();
    }

    void OnStop() override {
        // Taken out first: disposing an inner stream may come back here.
        std::map<uint64_t, Subscription> inners = std::exchange(inners_, {});
        for (auto& entry : inners) entry.second.Dispose();
    }

    F f_;
    std::map<uint64_t, Subscription> inners_;
    uint64_t nextId_ = 0;
    size_t active_ = 0;
    bool outerDone_ = false;
};

// ObserveOnMainThread: the relay is what the source calls, from any thread; it touches
// nothing but the queue and posts each notification to the main-thread sink, which it
// refers to weakly so that the relay dying on a worker thread frees nothing of the main
// thread's. The subscriber's Subscription owns the sink.
template <typename T>
class MainThreadSink final : public OperatorSink<T, T> {
public:
    using OperatorSink<T, T>::OperatorSink;

    void OnNext(const T& value) override {
        if (!this->Stopped()) this->down_->OnNext(value);
    }
};

template <typename T>
class MainThreadRelay final : public Observer<T> {
public:
    MainThreadRelay(std::weak_ptr<Observer<T>> target, FrameScheduler::Link link)
        : target_(std::move(target)), link_(std::move(link)) {}

    void OnNext(const T& value) override {
        link_.Post([target = target_, value] {
            if (auto t = target.lock()) t->OnNext(value);
        });
    }
    void OnError(std::exception_ptr error) override {
        link_.Post([target = target_, error] {
            if (auto t = target.lock()) t->OnError(error);
        });
    }
    void OnCompleted() override {
        link_.Post([target = target_] {
            if (auto t = target.lock()) t->OnCompleted();
        });
    }

private:
    const std::weak_ptr<Observer<T>> target_;
    const FrameScheduler::Link link_;
};

}  // namespace rx::detail
