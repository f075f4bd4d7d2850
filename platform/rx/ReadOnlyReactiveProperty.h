#pragma once
// A property that follows a stream: it starts at an initial value, takes each value the
// stream sends, and publishes only changes; a new subscriber gets the current value at once.
// What a class exposes when others may watch a value but not set it.
//
//   rx::ReadOnlyReactiveProperty<bool> canSkip =
//       messageIndex.AsObservable().Select([](int i) { return i > 0; })
//           .ToReadOnlyReactiveProperty(false);
//   rx::ReadOnlyReactiveProperty<int> favorView{favor};   // follows a ReactiveProperty
//
// It stays subscribed to its source until it is destroyed; if the source ends first it
// keeps its last value. Movable; a moved-from property may only be destroyed or assigned
// to. Not supported: copying, threads, destroying it while it publishes (checked).
#include <memory>
#include <utility>

#include "platform/rx/Observable.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subscription.h"

namespace rx {

template <typename T>
class ReactiveProperty;  // may still be incomplete here when ReactiveProperty.h was included first

template <typename T>
class ReadOnlyReactiveProperty {
public:
    ReadOnlyReactiveProperty(const Observable<T>& source, T initial)
        : state_(std::make_unique<State>(std::move(initial))) {
        // `source` is declared last, so it is disposed before the property it writes to,
        // and a disposed source calls nothing: a plain pointer is safe.
        State* state = state_.get();
        state->source = source.Subscribe([state](const T& v) { state->property.SetValue(v); });
    }
    explicit ReadOnlyReactiveProperty(const ReactiveProperty<T>& source)
        : ReadOnlyReactiveProperty(source.AsObservable(), source.Value()) {}

    ReadOnlyReactiveProperty(ReadOnlyReactiveProperty&&) noexcept = default;
    ReadOnlyReactiveProperty& operator=(ReadOnlyReactiveProperty&&) noexcept = default;

    const T& Value() const { return state_->property.Value(); }
    Observable<T> AsObservable() const { return state_->property.AsObservable(); }

    template <typename... Args>
    Subscription Subscribe(Args&&... args) const {
        return AsObservable().Subscribe(std::forward<Args>(args)...);
    }

private:
    struct State {
        explicit State(T initial) : property(std::move(initial)) {}
        ReactiveProperty<T> property;
        Subscription source;
    };

    std::unique_ptr<State> state_;
};

template <typename T>
ReadOnlyReactiveProperty<T> Observable<T>::ToReadOnlyReactiveProperty(T initial) const {
    return ReadOnlyReactiveProperty<T>(*this, std::move(initial));
}

}  // namespace rx
