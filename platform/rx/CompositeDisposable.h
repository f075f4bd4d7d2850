#pragma once
// A bag of subscriptions that end together: a component's lifetime bag, or a screen's
// "everything I subscribed to while open".
//
//   rx::CompositeDisposable bag;
//   hp.Subscribe([](int v) { ... }).AddTo(bag);
//   bag.Dispose();              // ends every subscription in it; later additions end at once
//
// Subscriptions are disposed in the order they were added. Safe to add to or dispose the
// bag from inside a disposal. Not supported: removing one subscription (keep it yourself),
// and sharing across threads. Finished subscriptions (Subscription::IsFinished) leave the
// bag: one finished when added is not kept, and the others are swept out whenever the bag
// has doubled since the last sweep, so a component that keeps starting one-shot streams
// (timers, adverts, dialogs) holds a bag that stays flat.
#include <cstddef>
#include <vector>

#include "platform/rx/Subscription.h"

namespace rx {

class CompositeDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() { Dispose(); }

    void Add(Subscription subscription);
    // Ends everything in the bag; the bag stays disposed.
    void Dispose();
    // Ends everything in the bag; the bag stays usable.
    void Clear();

    bool IsDisposed() const { return disposed_; }
    // What the bag holds now, finished subscriptions not yet swept included.
    size_t Count() const { return items_.size(); }

private:
    static constexpr size_t kFirstSweep = 16;
    void Sweep();

    std::vector<Subscription> items_;
    size_t sweepAt_ = kFirstSweep;
    bool disposed_ = false;
};

}  // namespace rx
