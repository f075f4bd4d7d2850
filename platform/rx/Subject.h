#pragma once
// A hot stream that its owner pushes into: every current observer gets each value.
// Keep the subject private and hand out AsObservable():
//
//   class Button {
//   public:
//       rx::Observable<rx::Unit> OnClick() const { return clicked_.AsObservable(); }
//   private:
//       rx::Subject<rx::Unit> clicked_;   // clicked_.OnNext(rx::Unit{}) on a press
//   };
//
// During an emission, observers may unsubscribe themselves or others (their slot is marked
// and pruned after the outermost emission; one removed before its turn gets nothing) and
// may subscribe new ones, which get only values emitted after they subscribed.
// After OnCompleted or OnError the subject is finished: later values are ignored and new
// subscribers get the same ending at once. Destroying the subject ends nothing (no
// OnCompleted); its observables then emit nothing.
//
// Not supported: destroying the subject while it emits (a checked error: it aborts, as the
// observer being called would be freed under it), copying or moving it, threads.
#include <cstddef>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rx/Observable.h"
#include "platform/rx/Observer.h"
#include "platform/rx/Subscription.h"
#include "platform/rx/detail/Errors.h"
#include "platform/rx/detail/SlotList.h"

namespace rx {

template <typename T>
class Subject {
public:
    Subject() : core_(std::make_shared<Core>()) {}
    ~Subject() {
        if (core_->observers.InPass() || core_->ending) {
            detail::Abort(
                "Subject destroyed while it emits (an observer destroyed its owner); defer the "
                "destruction: World::Destroy, or Post it to the main-thread queue");
        }
    }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void OnNext(const T& value) {
        Core& c = *core_;
        if (c.finished) return;
        typename detail::SlotList<ObserverPtr>::Pass pass(c.observers);
        for (size_t i = 0; i < pass.Limit(); ++i) {
            // Indexed afresh each time: an observer may subscribe another and move the vector.
            if (ObserverPtr* o = c.observers.LiveAt(i)) (*o)->OnNext(value);
        }
    }

    void OnError(std::exception_ptr error) {
        Core& c = *core_;
        if (c.finished) return;
        c.finished = true;
        c.error = error;
        Ending ending(c);
        for (ObserverPtr& o : c.observers.TakeAll()) o->OnError(error);
    }

    void OnCompleted() {
        Core& c = *core_;
        if (c.finished) return;
        c.finished = true;
        Ending ending(c);
        for (ObserverPtr& o : c.observers.TakeAll()) o->OnCompleted();
    }

    Observable<T> AsObservable() const {
        return Observable<T>([weak = std::weak_ptr<Core>(core_)](std::shared_ptr<Observer<T>> o) {
            auto core = weak.lock();
            if (!core) return Subscription::Empty();
            return SubscribeCore(core, std::move(o));
        });
    }

    template <typename... Args>
    Subscription Subscribe(Args&&... args) const {
        return AsObservable().Subscribe(std::forward<Args>(args)...);
    }

    size_t ObserverCount() const { return core_->observers.LiveCount(); }
    bool HasObservers() const { return ObserverCount() > 0; }

private:
    using ObserverPtr = std::shared_ptr<Observer<T>>;

    struct Core {
        detail::SlotList<ObserverPtr> observers;
        bool finished = false;
        bool ending = false;  // sending the final notification
        std::exception_ptr error;
    };

    struct Ending {
        explicit Ending(Core& c) : core(c) { core.ending = true; }
        ~Ending() { core.ending = false; }
        Core& core;
    };

    static Subscription SubscribeCore(const std::shared_ptr<Core>& core, ObserverPtr observer) {
        if (core->finished) {
            if (core->error) {
                observer->OnError(core->error);
            } else {
                observer->OnCompleted();
            }
            return Subscription::Empty();
        }
        uint64_t id = core->observers.Add(std::move(observer));
        return Subscription([weak = std::weak_ptr<Core>(core), id] {
            if (auto c = weak.lock()) c->observers.Remove(id);
        });
    }

    std::shared_ptr<Core> core_;
};

}  // namespace rx
