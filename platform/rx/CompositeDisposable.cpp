#include "platform/rx/CompositeDisposable.h"

#include <algorithm>
#include <utility>

namespace rx {

void CompositeDisposable::Add(Subscription subscription) {
    if (disposed_) {
        subscription.Dispose();
        return;
    }
    if (subscription.IsFinished()) return;
    if (items_.size() >= sweepAt_) Sweep();
    items_.push_back(std::move(subscription));
}

void CompositeDisposable::Sweep() {
    std::vector<Subscription> live;
    live.reserve(items_.size());
    std::vector<Subscription> finished;
    for (Subscription& s : items_) (s.IsFinished() ? finished : live).push_back(std::move(s));
    items_ = std::move(live);
    // Doubling keeps the sweeps' cost per Add constant however many stay live.
    sweepAt_ = std::max(kFirstSweep, items_.size() * 2);
    // `finished` goes last: disposing one may add to this bag.
}

void CompositeDisposable::Dispose() {
    disposed_ = true;
    Clear();
}

void CompositeDisposable::Clear() {
    // Taken out first: a disposal may add to this bag or dispose it again.
    std::vector<Subscription> items = std::exchange(items_, {});
    sweepAt_ = kFirstSweep;
    for (Subscription& s : items) s.Dispose();
}

}  // namespace rx
