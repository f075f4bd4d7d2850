#pragma once
// The handle a Subscribe call returns: while it lives, the stream may call its observer;
// destroying it or calling Dispose() cancels for good.
//
//   button.OnClick().Subscribe([this] { Open(); }).AddTo(*this);   // ends with the component
//   rx::Subscription tick = rx::EveryUpdate().Subscribe(...);     // ends with `tick`
//
// Move-only; a moved-from or default-constructed subscription holds nothing. Not
// thread-safe: create, move and dispose it on the main thread.
// IsFinished tells a bag that the stream has let go of its observer for good (completed,
// failed or cancelled), so disposing it would do nothing and the bag may drop it early.
#include <functional>

namespace rx {

class CompositeDisposable;
class DisposableOwner;

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    // `cancel` runs once, on the first Dispose() or at destruction.
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    // `finished` answers IsFinished while the subscription still holds its cancel action.
    Subscription(std::function<void()> cancel, std::function<bool()> finished)
        : cancel_(std::move(cancel)), finished_(std::move(finished)) {}
    static Subscription Empty() { return Subscription(); }

    Subscription(Subscription&& other) noexcept;
    // Disposes what this one held before taking over `other`'s.
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose();
    // True once disposing would do nothing: it holds nothing, or its stream said it is done.
    // One made from a bare cancel action never reads as finished before it is disposed.
    bool IsFinished() const { return !cancel_ || (finished_ && finished_()); }

    // Moves this subscription into a bag that disposes it with the rest.
    void AddTo(DisposableOwner& owner) &&;
    void AddTo(CompositeDisposable& bag) &&;

private:
    std::function<void()> cancel_;
    std::function<bool()> finished_;
};

}  // namespace rx
