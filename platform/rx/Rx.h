#pragma once
// Everything of rx in one include: streams, subjects, properties, disposables and the
// frame sources. See each header for what the class is for and what it does not support.
#include "platform/rx/CompositeDisposable.h"
#include "platform/rx/DisposableOwner.h"
#include "platform/rx/FrameContext.h"
#include "platform/rx/FrameScheduler.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observer.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/ReadOnlyReactiveProperty.h"
#include "platform/rx/Sources.h"
#include "platform/rx/Subject.h"
#include "platform/rx/Subscription.h"
#include "platform/rx/Unit.h"
