/*
 * Moves and disposal keep one rule: a cancel action has a single holder and is taken out of it
 * before it runs, so it runs once at most.
 */
#include "platform/rx/Subscription.h"

#include <utility>

#include "platform/rx/CompositeDisposable.h"
#include "platform/rx/DisposableOwner.h"

namespace rx {

// A moved-from std::function has an unspecified value; exchange empties it, or `other` might
// cancel too.
Subscription::Subscription(Subscription&& other) noexcept
    : cancel_(std::exchange(other.cancel_, nullptr)),
      finished_(std::exchange(other.finished_, nullptr)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        std::function<void()> incoming = std::exchange(other.cancel_, nullptr);
        std::function<bool()> finished = std::exchange(other.finished_, nullptr);
        // Runs after `other` is emptied and before the new action is stored, so it cancels only
        // the old one.
        Dispose();
        cancel_ = std::move(incoming);
        finished_ = std::move(finished);
    }
    return *this;
}

void Subscription::Dispose() {
    // Cleared before running: the cancel action may reach this subscription again.
    std::function<void()> cancel = std::exchange(cancel_, nullptr);
    finished_ = nullptr;
    if (cancel) cancel();
}

void Subscription::AddTo(DisposableOwner& owner) && {
    owner.Disposables().Add(std::move(*this));
}

void Subscription::AddTo(CompositeDisposable& bag) && {
    bag.Add(std::move(*this));
}

}  // namespace rx
