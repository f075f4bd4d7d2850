#include "platform/rx/CompositeDisposable.h"

#include <utility>

namespace rx {

void CompositeDisposable::Add(Subscription subscription) {
    if (disposed_) {
        subscription.Dispose();
        return;
    }
    items_.push_back(std::move(subscription));
}

void CompositeDisposable::Dispose() {
    disposed_ = true;
    Clear();
}

void CompositeDisposable::Clear() {
    // Taken out first: a disposal may add to this bag or dispose it again.
    std::vector<Subscription> items = std::exchange(items_, {});
    for (Subscription& s : items) s.Dispose();
}

}  // namespace rx
