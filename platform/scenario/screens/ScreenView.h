#pragma once
// A screen of the scenario engine's UI (title, main game, config, load, gallery, download):
// a scene object that is shown while the screen is open and hidden while it is closed.
//
//   title.Close();
//   config.Open(&title);                 // config remembers who opened it
//   config.Back();                       // closes config and opens the title again
//   config.OnClose().Subscribe([](ScreenView*) { ... }).AddTo(*this);
//
// Opening an open screen runs its open hook again (screens refresh what they show there);
// closing a closed one does nothing. Back() reopens the opener with the opener it had, so a
// chain of screens unwinds one step per Back(). The opener is held by handle: a destroyed
// opener reads as none and Back() then only closes.
// A screen object left inactive in a template has not run Awake or Start yet: subclasses
// therefore bind what they need when they open, not only when they start.
// A screen whose `_isTitle` is set (a game's own title added to the scene) is the title the
// starter opens at boot and after the story ends, in the place of the stock one.
// Not supported: transitions (fades, slides); more than one opener per screen.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"

namespace scenario {

class ScreenView : public engine::Component {
public:
    ScreenView() = default;
    ~ScreenView() override = default;

    // Shows the screen; `opener` becomes the screen Back() returns to (none when null).
    virtual void Open(ScreenView* opener = nullptr);
    virtual void Close();
    // Closes this screen and reopens the one that opened it.
    void Back();

    bool IsOpen() const { return open_; }
    // The screen that opened this one, or null.
    ScreenView* PrevView() const { return prev_.Get(); }
    // The object's name without a template's "(Clone)": what ScreenManager finds it by.
    std::string ScreenName() const;

    rx::Observable<ScreenView*> OnOpen() const { return opened_.AsObservable(); }
    rx::Observable<ScreenView*> OnClose() const { return closed_.AsObservable(); }

    bool _isTitle = false;

protected:
    // Run after the object is shown / hidden, before the streams publish.
    virtual void OnOpenScreen() {}
    virtual void OnCloseScreen() {}

private:
    void Show();

    engine::Handle<ScreenView> prev_;
    bool open_ = false;
    rx::Subject<ScreenView*> opened_;
    rx::Subject<ScreenView*> closed_;
};

}  // namespace scenario
