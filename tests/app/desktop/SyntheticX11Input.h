#pragma once
// Keys, clicks and wheel turns sent through the X server's XTEST extension, so that they reach
// the window the way a player's do: through the server, SDL's event queue and DesktopEvents.
//
//   test::SyntheticX11Input x;            // on $DISPLAY
//   x.MoveTo(120, 340);                   // root-window pixels
//   x.Click(3);                           // the right button
//   x.Key("Return");                      // down and up
//
// Every call flushes and waits for the server, so the events are queued when it returns.
// Not supported: typing text, several screens.
#include <string>

namespace test {

class SyntheticX11Input {
public:
    SyntheticX11Input();
    ~SyntheticX11Input();
    SyntheticX11Input(const SyntheticX11Input&) = delete;
    SyntheticX11Input& operator=(const SyntheticX11Input&) = delete;

    // False when the display or its XTEST extension is not there.
    bool Ready() const { return display_ != nullptr; }
    void MoveTo(int x, int y);
    // Button 1 left, 3 right, 4 the wheel turned up.
    void Click(int button);
    // A key by its X name ("Return", "space", "Escape", "Control_L").
    void Key(const std::string& name);
    void KeyDown(const std::string& name, bool down);

private:
    void* display_ = nullptr;  // Display*, kept out of this header with the X macros
};

}  // namespace test
