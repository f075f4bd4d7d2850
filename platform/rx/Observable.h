#pragma once
// A stream of values: a value type wrapping "what to do when someone subscribes". Classes
// keep their Subjects private and hand out Observables; chains are built once, subscribed
// once, and end when the returned Subscription does.
//
//   button.OnClick()
//       .ThrottleFirst(1.0)                       // no double taps within a second
//       .Select([this](rx::Unit) { return page_ + 1; })
//       .Where([](int page) { return page < 10; })
//       .Subscribe([this](int page) { Show(page); })
//       .AddTo(*this);
//
// Operators: Select, SelectMany, Where, DistinctUntilChanged, ThrottleFirst and Delay (frame
// clock), TakeWhile, Do, First, ObserveOnMainThread, ToReadOnlyReactiveProperty. A value copies
// nothing but the subscribe function; subscribing allocates, delivering does not (except
// ObserveOnMainThread and Delay, which keep a copy of each value until it goes out).
//
// Errors: an exception thrown by a selector, predicate or action becomes OnError and ends
// the chain; a subscriber without an onError handler gets it logged as one error line. A
// handler that throws is logged; nothing is thrown through the frame.
//
// Not supported: thread-safety (only ObserveOnMainThread's input may come from other
// threads), schedulers other than the frame's, and back-pressure.
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/rx/FrameScheduler.h"
#include "platform/rx/Observer.h"
#include "platform/rx/Subscription.h"
#include "platform/rx/detail/Errors.h"
#include "platform/rx/detail/LambdaObserver.h"
#include "platform/rx/detail/Operators.h"
#include "platform/rx/detail/SinkBase.h"

namespace rx {

template <typename T>
class ReadOnlyReactiveProperty;

template <typename T>
class Observable {
public:
    using value_type = T;
    using SubscribeFunction = std::function<Subscription(std::shared_ptr<Observer<T>>)>;

    // Never emits.
    Observable() = default;
    // A custom source. It must keep to Observer's contract and return a Subscription that
    // stops all delivery to `observer`.
    explicit Observable(SubscribeFunction subscribe) : subscribe_(std::move(subscribe)) {}

    // Hands `observer` to the source as it is.
    Subscription Subscribe(std::shared_ptr<Observer<T>> observer) const {
        if (!subscribe_) return Subscription::Empty();
        return subscribe_(std::move(observer));
    }

    // onNext takes `const T&` or nothing.
    template <typename OnNext>
    requires std::invocable<OnNext&, const T&> || std::invocable<OnNext&> Subscription
    Subscribe(OnNext onNext)
    const { return SubscribeLambdas(std::move(onNext), detail::NoHandler{}, detail::NoHandler{}); }

    // onError takes std::exception_ptr; nullptr for either handler means "none".
    template <typename OnNext, typename OnError, typename OnCompleted>
    requires std::invocable<OnNext&, const T&> || std::invocable<OnNext&> Subscription
    Subscribe(OnNext onNext, OnError onError, OnCompleted onCompleted)
    const {
        return SubscribeLambdas(std::move(onNext), Handler(std::move(onError)),
                                Handler(std::move(onCompleted)));
    }

    template <typename F>
    auto Select(F f) const {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        return Observable<U>([source = *this, f](std::shared_ptr<Observer<U>> down) {
            return detail::Attach(
                source, std::make_shared<detail::SelectSink<T, U, F>>(std::move(down), f));
        });
    }

    // `f` maps each value to a stream; their values are merged. Each inner subscription
    // lives until it completes or the outer subscription is disposed (the outer stream
    // completing does not end the inner ones). Completes when the outer stream and every
    // inner one have; the first error from any of them ends everything.
    template <typename F>
    auto SelectMany(F f) const {
        using Inner = std::decay_t<std::invoke_result_t<F&, const T&>>;
        using U = typename Inner::value_type;
        static_assert(std::is_same_v<Inner, Observable<U>>,
                      "SelectMany: f must return an Observable");
        return Observable<U>([source = *this, f](std::shared_ptr<Observer<U>> down) {
            return detail::Attach(
                source, std::make_shared<detail::SelectManySink<T, U, F>>(std::move(down), f));
        });
    }

    template <typename P>
    Observable<T> Where(P predicate) const {
        return Observable<T>([source = *this, predicate](std::shared_ptr<Observer<T>> down) {
            return detail::Attach(
                source, std::make_shared<detail::WhereSink<T, P>>(std::move(down), predicate));
        });
    }

    // Drops a value equal (==) to the one before it.
    Observable<T> DistinctUntilChanged() const {
        return Observable<T>([source = *this](std::shared_ptr<Observer<T>> down) {
            return detail::Attach(
                source, std::make_shared<detail::DistinctUntilChangedSink<T>>(std::move(down)));
        });
    }

    // The first value passes; later ones are dropped until `seconds` have passed on the
    // frame clock since the one that passed. Uses the scheduler current at subscription.
    Observable<T> ThrottleFirst(double seconds) const {
        return BoundToScheduler<detail::ThrottleFirstSink>("ThrottleFirst", seconds);
    }

    // Each value `seconds` later on the frame clock of the scheduler current at subscription
    // (at a RunDueTimers, frame step 3), in order; completion after the last value, an error
    // at once (dropping what waits). Disposing drops what waits.
    Observable<T> Delay(double seconds) const {
        return BoundToScheduler<detail::DelaySink>("Delay", seconds);
    }

    // Passes values while `predicate` holds; completes at the first that fails it.
    template <typename P>
    Observable<T> TakeWhile(P predicate) const {
        return Observable<T>([source = *this, predicate](std::shared_ptr<Observer<T>> down) {
            return detail::Attach(
                source, std::make_shared<detail::TakeWhileSink<T, P>>(std::move(down), predicate));
        });
    }

    // Runs `action` on each value before passing it on.
    template <typename A>
    Observable<T> Do(A action) const {
        return Observable<T>([source = *this, action](std::shared_ptr<Observer<T>> down) {
            return detail::Attach(source,
                                  std::make_shared<detail::DoSink<T, A>>(std::move(down), action));
        });
    }

    // The first value, then completion. A stream that completes without a value raises
    // an error instead (std::runtime_error), as "wait for the first" was not met.
    Observable<T> First() const {
        return Observable<T>([source = *this](std::shared_ptr<Observer<T>> down) {
            return detail::Attach(source, std::make_shared<detail::FirstSink<T>>(std::move(down)));
        });
    }

    // Queues every notification to the main-thread queue of the scheduler current at
    // subscription; it is delivered at that queue's next drain. The source may call from
    // any thread. Disposing drops what is still queued.
    Observable<T> ObserveOnMainThread() const {
        return Observable<T>([source = *this](std::shared_ptr<Observer<T>> down) {
            FrameScheduler* scheduler = FrameScheduler::Current();
            if (!scheduler) {
                down->OnError(detail::NoSchedulerError("ObserveOnMainThread"));
                return Subscription::Empty();
            }
            auto sink = std::make_shared<detail::MainThreadSink<T>>(std::move(down));
            auto relay = std::make_shared<detail::MainThreadRelay<T>>(
                std::weak_ptr<Observer<T>>(sink), scheduler->GetLink());
            sink->SetUpstream(source.Subscribe(std::move(relay)));
            // Holds the sink: nothing else on the main thread does.
            return Subscription([sink] { sink->Cancel(); }, [sink] { return sink->Stopped(); });
        });
    }

    // A property that starts at `initial` and follows this stream (ReadOnlyReactiveProperty.h).
    ReadOnlyReactiveProperty<T> ToReadOnlyReactiveProperty(T initial) const;

private:
    template <typename H>
    static auto Handler(H h) {
        if constexpr (std::is_null_pointer_v<H>) {
            return detail::NoHandler{};
        } else {
            return h;
        }
    }

    // An operator whose sink takes the link of the scheduler current at subscription last.
    template <template <typename> class Sink, typename Arg>
    Observable<T> BoundToScheduler(const char* name, Arg arg) const {
        return Observable<T>([source = *this, name, arg](std::shared_ptr<Observer<T>> down) {
            FrameScheduler* scheduler = FrameScheduler::Current();
            if (!scheduler) {
                down->OnError(detail::NoSchedulerError(name));
                return Subscription::Empty();
            }
            return detail::Attach(
                source, std::make_shared<Sink<T>>(std::move(down), arg, scheduler->GetLink()));
        });
    }

    template <typename N, typename E, typename C>
    Subscription SubscribeLambdas(N onNext, E onError, C onCompleted) const {
        auto sink = std::make_shared<detail::LambdaObserver<T, N, E, C>>(
            std::move(onNext), std::move(onError), std::move(onCompleted));
        return detail::Attach(*this, sink);
    }

    SubscribeFunction subscribe_;
};

}  // namespace rx

// Last, because the property is built on Subject and ReactiveProperty, which use Observable.
#include "platform/rx/ReadOnlyReactiveProperty.h"
