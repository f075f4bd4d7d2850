/*
 * Turns network callbacks into one result. The events that count go through Settle, where the
 * first to take the mutex fixes the outcome and empties the waiting list. A subscriber in Result
 * joins that list or, once settled, gets the stored outcome. Both paths end in Deliver, called
 * with the mutex released.
 */
#include "platform/services/AdRequest.h"

#include <string>
#include <utility>

#include "platform/services/AdClient.h"

namespace services {

std::shared_ptr<AdRequest> AdRequest::Create(AdKind kind) {
    // Result calls shared_from_this, which needs a shared_ptr to own the request.
    return std::make_shared<AdRequest>(Key{}, kind);
}

rx::Observable<rx::Unit> AdRequest::Result() {
    return rx::Observable<rx::Unit>(
        [self = shared_from_this()](std::shared_ptr<rx::Observer<rx::Unit>> observer) {
            std::exception_ptr error;
            {
                std::lock_guard lock(self->mutex_);
                if (!self->settled_) {
                    uint64_t id = self->nextId_++;
                    self->waiting_.push_back({id, std::move(observer)});
                    // Held weakly, since the request stores the observer and a strong pointer back
                    // could form a cycle.
                    return rx::Subscription([weak = std::weak_ptr<AdRequest>(self), id] {
                        if (auto request = weak.lock()) request->Forget(id);
                    });
                }
                error = self->error_;
            }
            Deliver(*observer, error);
            return rx::Subscription::Empty();
        });
}

bool AdRequest::OnRewardGranted() {
    if (kind_ != AdKind::Rewarded) return false;
    return Settle(nullptr);
}

bool AdRequest::OnClosed() {
    if (kind_ == AdKind::Interstitial) return Settle(nullptr);
    // A close after the reward builds this error too, but Settle then returns false and drops it.
    return Settle(std::make_exception_ptr(AdError(std::string(AdFailure::EarlyClose))));
}

bool AdRequest::OnFailedToLoad() {
    return Settle(std::make_exception_ptr(AdError(std::string(AdFailure::FailedToReceiveAd))));
}

bool AdRequest::Fail(std::string_view text) {
    return Settle(std::make_exception_ptr(AdError(std::string(text))));
}

bool AdRequest::Settled() const {
    std::lock_guard lock(mutex_);
    return settled_;
}

std::exception_ptr AdRequest::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool AdRequest::Settle(std::exception_ptr error) {
    std::vector<Waiting> waiting;
    {
        std::lock_guard lock(mutex_);
        if (settled_) return false;
        settled_ = true;
        error_ = error;
        // Swapped under the same lock that sets settled_, so a subscriber is either in this list
        // or sees the settled state in Result, not both or neither.
        waiting.swap(waiting_);
    }
    for (Waiting& w : waiting) Deliver(*w.observer, error);
    return true;
}

void AdRequest::Deliver(rx::Observer<rx::Unit>& observer, const std::exception_ptr& error) {
    if (error) {
        observer.OnError(error);
        return;
    }
    observer.OnNext(rx::Unit{});
    observer.OnCompleted();
}

void AdRequest::Forget(uint64_t id) {
    // Declared before the lock, so it is destroyed after the unlock: an observer's destructor that
    // calls back into this request would otherwise deadlock.
    std::shared_ptr<rx::Observer<rx::Unit>> dropped;  // released outside the lock
    std::lock_guard lock(mutex_);
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (it->id == id) {
            dropped = std::move(it->observer);
            waiting_.erase(it);
            return;
        }
    }
}
}  // namespace services
