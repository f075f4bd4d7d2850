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
// and sharing across threads. A finished stream's subscription stays in the bag (a few
// bytes) until the bag is disposed or cleared.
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
    size_t Count() const { return items_.size(); }

private:
    std::vector<Subscription> items_;
    bool disposed_ = false;
};

}  // namespace rx
