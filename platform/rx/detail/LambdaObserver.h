/*
 * Adapts the caller's handlers to the Observer calls. Each call first checks Stopped(), and both
 * endings stop the sink before running their handler. Exceptions from handlers are caught here, so
 * they do not travel back into the source that is emitting.
 */
#pragma once
// The sink behind Observable::Subscribe(lambdas). A handler that throws is logged and the
// subscription stays; an error without an onError handler is logged as one line.
#include <exception>
#include <type_traits>
#include <utility>

#include "platform/rx/detail/Errors.h"
#include "platform/rx/detail/SinkBase.h"

namespace rx::detail {

// Marks an omitted handler by type, so the choice is made at compile time.
struct NoHandler {};

template <typename T, typename OnNextFn, typename OnErrorFn, typename OnCompletedFn>
class LambdaObserver final : public SinkBase<T> {
public:
    LambdaObserver(OnNextFn onNext, OnErrorFn onError, OnCompletedFn onCompleted)
        : onNext_(std::move(onNext)),
          onError_(std::move(onError)),
          onCompleted_(std::move(onCompleted)) {}

    void OnNext(const T& value) override {
        if (this->Stopped()) return;
        try {
            // A handler that accepts the value gets it; any other is called without arguments, so
            // `[this] { Close(); }` fits a stream of int64_t.
            if constexpr (std::is_invocable_v<OnNextFn&, const T&>) {
                onNext_(value);
            } else {
                onNext_();
            }
        } catch (...) {
            LogError("an onNext handler threw", std::current_exception());
        }
    }

    void OnError(std::exception_ptr error) override {
        if (this->Stopped()) return;
        // Holds the sink until the call returns: the handler is a member and must outlive its own
        // run, even if other references go meanwhile.
        auto keep = this->shared_from_this();
        // Comes before the handler, so a notification sent from inside it is ignored.
        this->Stop();
        if constexpr (std::is_same_v<OnErrorFn, NoHandler>) {
            LogError("unhandled error", error);
        } else {
            try {
                onError_(error);
            } catch (...) {
                LogError("an onError handler threw", std::current_exception());
            }
        }
    }

    void OnCompleted() override {
        if (this->Stopped()) return;
        auto keep = this->shared_from_this();
        this->Stop();
        // A completion without a handler passes silently, unlike an error.
        if constexpr (!std::is_same_v<OnCompletedFn, NoHandler>) {
            try {
                onCompleted_();
            } catch (...) {
                LogError("an onCompleted handler threw", std::current_exception());
            }
        }
    }

private:
    OnNextFn onNext_;
    [[no_unique_address]] OnErrorFn onError_;
    [[no_unique_address]] OnCompletedFn onCompleted_;
};

}  // namespace rx::detail
