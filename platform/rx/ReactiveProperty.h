#pragma once
// A value that publishes its changes; a new subscriber gets the current value at once.
//
//   rx::ReactiveProperty<int> favor{0};
//   favor.Subscribe([this](int v) { meter_.Show(v); }).AddTo(*this);   // shows 0 now
//   favor.SetValue(3);                   // publishes 3
//   favor.SetValue(3);                   // unchanged: publishes nothing
//   favor.SetValueAndForceNotify(3);     // publishes 3 again
//
// A value set by a subscriber while the property publishes (a clamp, say) takes effect at
// once; it is published after the current round has reached every subscriber, so all of
// them see the values in the order they were set and end on the latest one.
//
// Movable; a moved-from property may only be destroyed or assigned to. Not supported:
// copying, threads, destroying the property while it publishes (checked, see Subject).
#include <concepts>
#include <memory>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/rx/Subscription.h"

namespace rx {

template <typename T>
class Subject;  // may still be incomplete here when Subject.h was included first

template <typename T>
class ReactiveProperty {
public:
    ReactiveProperty() requires std::default_initializable<T> : ReactiveProperty(T{}) {}
    explicit ReactiveProperty(T initial) : state_(std::make_shared<State>(std::move(initial))) {}
    ReactiveProperty(ReactiveProperty&&) noexcept = default;
    ReactiveProperty& operator=(ReactiveProperty&&) noexcept = default;

    const T& Value() const { return state_->value; }

    // Publishes when `value` differs (!=) from the current one.
    void SetValue(T value) {
        State& s = *state_;
        if (s.value == value) return;
        s.value = value;
        Publish(s, value);
    }

    // Publishes even an unchanged value.
    void SetValueAndForceNotify(T value) {
        State& s = *state_;
        s.value = value;
        Publish(s, value);
    }

    Observable<T> AsObservable() const {
        return Observable<T>([weak = std::weak_ptr<State>(state_)](std::shared_ptr<Observer<T>> o) {
            auto state = weak.lock();
            if (!state) return Subscription::Empty();
            Subscription s = state->subject.Subscribe(o);
            T current = state->value;  // a copy: the observer may set the property
            o->OnNext(current);
            return s;
        });
    }

    template <typename... Args>
    Subscription Subscribe(Args&&... args) const {
        return AsObservable().Subscribe(std::forward<Args>(args)...);
    }

private:
    struct State {
        explicit State(T v) : value(std::move(v)) {}
        T value;
        Subject<T> subject;
        bool publishing = false;
        bool pending = false;
    };

    static void Publish(State& s, const T& value) {
        if (s.publishing) {
            s.pending = true;
            return;
        }
        struct Guard {
            State& s;
            ~Guard() { s.publishing = false; }
        } guard{s};
        s.publishing = true;
        s.subject.OnNext(value);
        // Subscribers that keep changing the value would loop here for ever.
        for (int round = 0; s.pending; ++round) {
            if (round == kMaxRepublishRounds) {
                s.pending = false;
                engine::Log::Error(
                    "rx: ReactiveProperty: subscribers keep changing the value while it "
                    "publishes; stopped republishing");
                break;
            }
            s.pending = false;
            T latest = s.value;
            s.subject.OnNext(latest);
        }
    }

    static constexpr int kMaxRepublishRounds = 64;

    // Shared only with subscribe functions, which hold it weakly.
    std::shared_ptr<State> state_;
};

}  // namespace rx
