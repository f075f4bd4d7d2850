#pragma once
// Base of the observers that operators and Subscribe put between a source and its
// subscriber. A sink holds the subscription to its source, stops for good on the first
// terminal notification or cancellation, and lets go of the source when it stops.
//
// Sinks are always owned by shared_ptr: the source owns its sink, the subscriber's
// Subscription refers to it weakly, so a finished chain frees itself.
#include <exception>
#include <memory>
#include <utility>

#include "platform/rx/Observer.h"
#include "platform/rx/Subscription.h"

namespace rx {

template <typename T>
class Observable;

namespace detail {

template <typename T>
class SinkBase : public Observer<T>, public std::enable_shared_from_this<SinkBase<T>> {
public:
    // A sink that stopped while it was being subscribed (First on a property that hands
    // over its value at once) disposes the late-arriving subscription at once.
    void SetUpstream(Subscription upstream) {
        if (upstreamReleased_) {
            upstream.Dispose();
        } else {
            upstream_ = std::move(upstream);
        }
    }

    // Reached through the subscriber's Subscription: nothing more is delivered.
    void Cancel() { Stop(); }
    bool Stopped() const { return stopped_; }

    Subscription MakeSubscription() {
        return Subscription(
            [weak = this->weak_from_this()] {
                if (auto sink = weak.lock()) sink->Cancel();
            },
            [weak = this->weak_from_this()] {
                auto sink = weak.lock();
                return !sink || sink->Stopped();
            });
    }

protected:
    void Stop() {
        if (stopped_) return;
        stopped_ = true;
        auto keep = this->shared_from_this();  // the source may hold this sink last
        ReleaseUpstream();
        OnStop();
    }

    // Disposes the source's subscription without stopping (SelectMany keeps its inner
    // streams after the outer one completes).
    void ReleaseUpstream() {
        upstreamReleased_ = true;
        Subscription upstream = std::move(upstream_);
        upstream.Dispose();
    }

    virtual void OnStop() {}

private:
    Subscription upstream_;
    bool stopped_ = false;
    bool upstreamReleased_ = false;
};

// A sink that forwards to a downstream observer.
template <typename In, typename Out>
class OperatorSink : public SinkBase<In> {
public:
    explicit OperatorSink(std::shared_ptr<Observer<Out>> down) : down_(std::move(down)) {}

    void OnError(std::exception_ptr error) override { Fail(error); }
    void OnCompleted() override { Finish(); }

protected:
    void Fail(std::exception_ptr error) {
        if (this->Stopped()) return;
        auto keep = this->shared_from_this();
        this->Stop();
        down_->OnError(error);
    }
    void Finish() {
        if (this->Stopped()) return;
        auto keep = this->shared_from_this();
        this->Stop();
        down_->OnCompleted();
    }

    std::shared_ptr<Observer<Out>> down_;
};

// Subscribes `sink` to `source` and returns the subscriber's subscription.
template <typename T, typename Sink>
Subscription Attach(const Observable<T>& source, const std::shared_ptr<Sink>& sink) {
    sink->SetUpstream(source.Subscribe(std::shared_ptr<Observer<T>>(sink)));
    return sink->MakeSubscription();
}

}  // namespace detail
}  // namespace rx
