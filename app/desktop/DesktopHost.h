#pragma once
// The desktop host of `novel play`: an SDL2 window at a phone's portrait proportions, the
// mouse as the primary pointer, text input with IME for input fields, sound through
// SDL2_mixer, the pause hook on minimise or focus loss, and the auto-save on quit.
//
//   if (app::DesktopHost::DisplayAvailable())
//       return app::DesktopHost::Run(gameOptions, {});
//
// The window opens at the 720 × 1280 design size scaled down to fit the display, and keeps
// the aspect when resized (letterboxed by the renderer). Frames run at 60 per second on the
// system clocks; the host sleeps between frames so an idle game costs little CPU. Minimised,
// hidden or without focus, the game is paused (the pause hooks run, no frame runs) until it
// comes back. Sound names play files below <data folder>/sounds (MixerSoundPlayer); without
// an audio device the game plays silently. Closing the window (or SIGINT/SIGTERM) quits
// through GameSession::Quit, so the auto-save is written.
// Not supported: several windows, full screen toggling, touch screens (the mouse stands in).
#include <filesystem>
#include <functional>

#include "app/GameSession.h"

namespace engine {
class World;
}

namespace app {

struct DesktopOptions {
    // 0: until the window is closed; otherwise quit after this many frames (tests).
    int frames = 0;
    // When set: the window's own pixels are written here as a PNG after the last frame.
    std::filesystem::path screenshot;
    // When set: called after each frame is shown (frames count from 1) with the World and
    // the drawable size in pixels; tests push SDL events here or look at the state.
    std::function<void(engine::World& world, int frame, int width, int height)> afterFrame;
};

class DesktopHost {
public:
    // True when a display can be opened (X11 or Wayland), checked without opening a window.
    static bool DisplayAvailable();
    // Runs the game in a window; the exit status of `novel play` (0, or 2 when the session
    // or the window cannot start or the screenshot cannot be written, with one line on
    // standard error).
    static int Run(const GameOptions& game, const DesktopOptions& desktop);
};

}  // namespace app
