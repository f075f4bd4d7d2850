#pragma once
// What a stream calls: any number of OnNext, then at most one of OnError or OnCompleted.
//
// Most code never implements this; Observable::Subscribe takes lambdas. Implement it for a
// custom source's receiver, and keep to the contract every source here keeps: after
// OnError or OnCompleted nothing more is called, and a source keeps the observer it is
// calling alive until the call returns. Calls come on the main thread unless the source
// documents otherwise. Observers must not throw; Subscribe's lambdas are guarded for you.
#include <exception>

namespace rx {

template <typename T>
class Observer {
public:
    virtual ~Observer() = default;
    virtual void OnNext(const T& value) = 0;
    virtual void OnError(std::exception_ptr error) = 0;
    virtual void OnCompleted() = 0;
};

}  // namespace rx
