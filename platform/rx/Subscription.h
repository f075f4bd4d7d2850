#pragma once
// The handle a Subscribe call returns: while it lives, the stream may call its observer;
// destroying it or calling Dispose() cancels for good.
//
//   button.OnClick().Subscribe([this] { Open(); }).AddTo(*this);   // ends with the component
//   rx::Subscription tick = rx::EveryUpdate().Subscribe(...);     // ends with `tick`
//
// Move-only; a moved-from or default-constructed subscription holds nothing. Not
// thread-safe: create, move and dispose it on the main thread.
// Not supported: asking whether the stream has completed (a finished stream already let go
// of its observer; disposing its subscription later does nothing).
#include <functional>

namespace rx {

class CompositeDisposable;
class DisposableOwner;

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    // `cancel` runs once, on the first Dispose() or at destruction.
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    static Subscription Empty() { return Subscription(); }

    Subscription(Subscription&& other) noexcept;
    // Disposes what this one held before taking over `other`'s.
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose();

    // Moves this subscription into a bag that disposes it with the rest.
    void AddTo(DisposableOwner& owner) &&;
    void AddTo(CompositeDisposable& bag) &&;

private:
    std::function<void()> cancel_;
};

}  // namespace rx
