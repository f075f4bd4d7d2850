/*
 * Sends pointer, button and key events to the X server through XTEST, so that a window receives
 * them by the same way as real input. The object opens its own connection to the display named by
 * DISPLAY, which must be set first. If that fails or XTEST is absent, the connection stays null
 * and the calls do nothing. Each event ends in XSync, so the server has handled it on return.
 */
#include "app/desktop/SyntheticX11Input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace test {

namespace {

Display* Dpy(void* display) {
    return static_cast<Display*>(display);
}

}  // namespace

SyntheticX11Input::SyntheticX11Input() {
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display && !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
    }
    display_ = display;
}

SyntheticX11Input::~SyntheticX11Input() {
    if (display_) XCloseDisplay(Dpy(display_));
}

void SyntheticX11Input::MoveTo(int x, int y) {
    if (!display_) return;
    // Screen -1 is the one the pointer is on; x and y are root-window pixels.
    XTestFakeMotionEvent(Dpy(display_), -1, x, y, CurrentTime);
    XSync(Dpy(display_), False);
}

void SyntheticX11Input::Click(int button) {
    if (!display_) return;
    XTestFakeButtonEvent(Dpy(display_), static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(Dpy(display_), static_cast<unsigned>(button), False, CurrentTime);
    XSync(Dpy(display_), False);
}

void SyntheticX11Input::KeyDown(const std::string& name, bool down) {
    if (!display_) return;
    KeySym sym = XStringToKeysym(name.c_str());
    // Code 0 means the name is unknown or no key of the current layout produces it; nothing is
    // sent then.
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(Dpy(display_), sym);
    if (code == 0) return;
    XTestFakeKeyEvent(Dpy(display_), code, down ? True : False, CurrentTime);
    XSync(Dpy(display_), False);
}

void SyntheticX11Input::Key(const std::string& name) {
    KeyDown(name, true);
    KeyDown(name, false);
}

}  // namespace test
