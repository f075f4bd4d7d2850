#pragma once
// Anything with a lifetime bag that subscriptions can be added to with AddTo(*this).
// engine::Component implements it and disposes the bag when the component is destroyed.
//
//   class Meter : public engine::Component {
//       void Start() override { hp_.Subscribe([this](int v) { Show(v); }).AddTo(*this); }
//   };
#include "platform/rx/CompositeDisposable.h"

namespace rx {

class DisposableOwner {
public:
    virtual ~DisposableOwner() = default;
    virtual CompositeDisposable& Disposables() = 0;
};

}  // namespace rx
