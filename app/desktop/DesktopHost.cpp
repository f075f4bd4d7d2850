/*
 * Starts the game session, opens the window and drives the loop that polls events, runs one World
 * frame, shows the picture and sleeps until the next is due. The render hook links World and
 * window: it leaves a surface in a local variable during RunFrame, and the loop presents that
 * surface afterwards. Setup order matters, since the window needs SDL's video and the services
 * need both window and session. A paused pass skips the frame and just waits for events.
 */
#include "app/desktop/DesktopHost.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "app/desktop/DesktopAndroidBridge.h"
#include "app/desktop/DesktopEvents.h"
#include "app/desktop/DesktopWindow.h"
#include "app/desktop/FramePacer.h"
#include "app/desktop/MixerSoundPlayer.h"
#include "app/desktop/SdlUrlOpener.h"
#include "app/render/RenderedScreenCapture.h"
#include "app/render/SurfaceRenderer.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/sheets/Manifest.h"
#include "platform/services/Services.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr double kFramesPerSecond = 60.0;
// While paused no frame runs; the loop only waits for the window to come back.
constexpr int kPausedWaitMs = 100;

// The error_code form keeps a path that cannot be examined from throwing; it counts as absent.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// A variable set to nothing is treated like one that is not set.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// WAYLAND_DISPLAY is either an absolute socket path or a name below XDG_RUNTIME_DIR: "wayland-0"
// with "/run/user/1000" is looked for at /run/user/1000/wayland-0. The check is for the socket
// file and does not connect.
bool WaylandAvailable() {
    const char* display = Env("WAYLAND_DISPLAY");
    if (!display) return false;
    fs::path socket(display);
    if (socket.is_absolute()) return Exists(socket);
    const char* runtime = Env("XDG_RUNTIME_DIR");
    return runtime && Exists(fs::path(runtime) / socket);
}

bool X11Available() {
    const char* display = Env("DISPLAY");
    if (!display) return false;
    std::string text(display);
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    // "host:N" goes over the network (ssh forwarding): only connecting would tell.
    if (colon > 0 && text.compare(0, colon, "unix") != 0) return true;
    // Cuts out the display number and drops the screen: ":0.0" gives "0", so the socket is
    // /tmp/.X11-unix/X0. Without a dot the length is huge and substr stops at the end of the text.
    std::string number = text.substr(colon + 1, text.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    return Exists(fs::path("/tmp/.X11-unix") / ("X" + number));
}

// Seconds since the process started, from /proc; since `fallback` where there is none.
double SecondsSinceProcessStart(std::chrono::steady_clock::time_point fallback) {
    std::ifstream stat("/proc/self/stat");
    std::ifstream uptime("/proc/uptime");
    std::string line;
    double up = 0;
    // Field 22 of the stat line is the process's start in clock ticks since boot, and uptime is in
    // seconds since boot. With an uptime of 500 s, a start of 49900 and 100 ticks per second, the
    // result is 500 - 499 = 1 s.
    if (std::getline(stat, line) && (uptime >> up)) {
        // The command name may hold spaces; fields count from after its closing ')'.
        size_t close = line.rfind(')');
        // Skips the bracket and the space after it, so the first word read is field 3, where the
        // loop's count begins.
        std::istringstream fields(close == std::string::npos ? "" : line.substr(close + 2));
        std::string field;
        for (int i = 3; i <= 22 && (fields >> field); ++i)
            if (i == 22)
                return up - std::strtod(field.c_str(), nullptr) /
                                static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - fallback).count();
}

// SDL's video for as long as the host runs; other SDL users in the process keep theirs.
class VideoScope {
public:
    // SDL counts the starts of a subsystem, so a successful one must be matched by exactly one
    // quit. ok_ remembers whether that is owed, and copying is forbidden because a copy would quit
    // twice.
    VideoScope() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoScope() {
        if (!ok_) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last SDL user out frees what SDL keeps for the process (its D-Bus link).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    VideoScope(const VideoScope&) = delete;
    VideoScope& operator=(const VideoScope&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_;
};

// Text input is on only while a field takes it, so the IME does not catch the keys of play.
class TextInputSwitch {
public:
    // Meant to run after each frame, so the IME's rectangle follows a field that moves. SDL is
    // told only when the rectangle or the on state changes.
    void Sync(DesktopEvents& events) {
        engine::InputField* field = events.TextTarget();
        if (field != nullptr) {
            engine::Rect r = field->Owner().WorldRect();
            // World y grows upwards, so the top edge is y + height: a field at (-100, -20) sized
            // 200 × 40 has its top left at (-100, 20).
            engine::Vec2 topLeft = events.ToWindow({r.x, r.y + r.height});
            engine::Vec2 bottomRight = events.ToWindow({r.x + r.width, r.y});
            SDL_Rect rect{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
                          static_cast<int>(bottomRight.x - topLeft.x),
                          static_cast<int>(bottomRight.y - topLeft.y)};
            // While input is off the rectangle is sent even if unchanged, so SDL has it before
            // text input starts below.
            if (!on_ || rect.x != rect_.x || rect.y != rect_.y || rect.w != rect_.w ||
                rect.h != rect_.h) {
                rect_ = rect;
                SDL_SetTextInputRect(&rect_);  // the IME's candidates appear next to it
            }
        }
        if ((field != nullptr) == on_) return;
        on_ = field != nullptr;
        if (on_)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

private:
    bool on_ = false;
    SDL_Rect rect_{};
};

// The share, the store page and the screenshot of the window run, for as long as it runs;
// a service already installed in the World (a test's) stays.
class WindowServices {
public:
    explicit WindowServices(engine::World& world) : capture_([&world] { return &world; }) {
        engine::WorldContext& context = world.Context();
        if (!context.Find<services::AndroidBridge>()) bridgeInstalled_.emplace(world, bridge_);
        if (!context.Find<services::UrlOpener>()) urlsInstalled_.emplace(world, urls_);
        if (!context.Find<services::ScreenCapture>()) captureInstalled_.emplace(world, capture_);
    }
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

private:
    DesktopAndroidBridge bridge_;
    SdlUrlOpener urls_;
    RenderedScreenCapture capture_;
    // Declared after the three services, so destruction runs in reverse and ends these
    // installations before the objects they refer to.
    std::optional<engine::Installed<services::AndroidBridge>> bridgeInstalled_;
    std::optional<engine::Installed<services::UrlOpener>> urlsInstalled_;
    std::optional<engine::Installed<services::ScreenCapture>> captureInstalled_;
};

}  // namespace

bool DesktopHost::DisplayAvailable() {
    return WaylandAvailable() || X11Available();
}

int DesktopHost::Run(const GameOptions& game, const DesktopOptions& desktop) {
    auto begun = std::chrono::steady_clock::now();
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Declared before the window and the other SDL users, and so destroyed after them: SDL's video
    // is still up while they clean up.
    VideoScope video;
    if (!video.Ok()) {
        std::fprintf(stderr, "novel play: no display: %s\n", SDL_GetError());
        return 2;
    }
    SDL_StopTextInput();  // SDL starts it with the video; a focused field turns it on

    engine::SystemWallClock wall;
    engine::World world(&wall);
    GameOptions options = game;
    options.errorOverlay = true;  // an author playing a broken folder sees what is wrong
    GameSession session(world, options);
    std::string error;
    if (!session.Start(&error)) {
        std::fprintf(stderr, "novel play: %s\n", error.c_str());
        return 2;
    }
    const scenario::Manifest* manifest = session.GetManifest();
    std::string title = manifest && !manifest->title.empty() ? manifest->title : "novel";
    std::unique_ptr<DesktopWindow> window = DesktopWindow::Open(title, &error);
    if (!window) {
        std::fprintf(stderr, "novel play: %s\n", error.c_str());
        // The session has started by now, so this way out has to end it, unlike the failed Start
        // above.
        session.Quit();
        return 2;
    }
    // After the window: the clipboard needs SDL's video, the shares the save folder.
    WindowServices windowServices(world);
    fs::path soundFolder = game.dataFolder / "sounds";
    // A missing scenario engine is not fatal: the game goes on without sound.
    if (scenario::ScenarioEngine* engine = session.Engine())
        engine->SetSoundPlayer(std::make_unique<MixerSoundPlayer>(soundFolder));
    else
        engine::Log::Error("novel play: the start scene has no scenario engine; sound is off");

    SurfaceRenderer renderer;
    DesktopEvents events(world);
    TextInputSwitch textInput;
    // Filled by the render hook and read by the loop below, which does not free it.
    SDL_Surface* frame = nullptr;
    // Frame step 7: the picture is the state after LateUpdate.
    world.SetRenderHook([&] {
        // Takes the size stored in events, so the picture and the pointer mapping agree on the
        // pixels.
        engine::Vec2 size = events.DrawableSize();
        frame = renderer.Render(world, static_cast<int>(size.x), static_cast<int>(size.y));
    });

    using Steady = std::chrono::steady_clock;
    auto seconds = [start = Steady::now()] {
        return std::chrono::duration<double>(Steady::now() - start).count();
    };
    FramePacer pacer(kFramesPerSecond);
    int frames = 0;
    while (true) {
        // Compared after the whole queue is handled, so a pause and resume within one batch leave
        // the sound alone.
        bool wasPaused = events.Paused();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET)
                window->ForgetTextures();
            events.Handle(event);
        }
        // Tested before the frame, so a quit request runs no further frame.
        if (events.QuitRequested()) break;
        if (events.Paused() != wasPaused) MixerSoundPlayer::PauseAll(events.Paused());
        if (events.Paused()) {
            if (events.TakeRedraw()) window->PresentAgain();
            // With a null event SDL leaves the event in the queue for the next poll, so a
            // returning window wakes the loop at once rather than after the full wait.
            SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
            continue;
        }
        // True only on the first frame after a pause; the pacer starts afresh instead of carrying
        // on from its last frame before it.
        if (wasPaused) pacer.Restart();

        DesktopWindow::Size points = window->WindowSize();
        DesktopWindow::Size pixels = window->DrawableSize();
        // Sizes are read anew on each running frame, before RunFrame, so pointer mapping, session
        // and render hook work with the same numbers after a resize.
        events.SetWindowSize({static_cast<float>(points.width), static_cast<float>(points.height)},
                             {static_cast<float>(pixels.width), static_cast<float>(pixels.height)});
        session.SetDrawnSize({static_cast<float>(pixels.width), static_cast<float>(pixels.height)});
        world.RunFrame(pacer.BeginFrame(seconds()));
        if (frame) window->Present(frame);
        // Cleared so that a frame without a new picture cannot present the previous pointer again.
        frame = nullptr;
        // Present skips the screen when the pixels have not changed, so an exposed or resized
        // window needs this to be drawn again.
        if (events.TakeRedraw()) window->PresentAgain();
        // Adding 0.5 before the cast rounds to the nearest millisecond: 0.4126 s is logged as 413.
        if (++frames == 1)
            engine::Log::Info(
                "novel play: first frame shown " +
                std::to_string(static_cast<int>(SecondsSinceProcessStart(begun) * 1000.0 + 0.5)) +
                " ms after start (" + window->RendererName() +
                (window->HasVSync() ? ", vsync)" : ", no vsync)"));
        textInput.Sync(events);
        if (desktop.afterFrame) desktop.afterFrame(world, frames, pixels.width, pixels.height);
        // Checked after afterFrame, so the callback also sees the last frame; a limit of 0 never
        // stops the loop.
        if (desktop.frames > 0 && frames >= desktop.frames) break;
        double wait = pacer.SleepBeforeNext(seconds());
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }

    int status = 0;
    if (!desktop.screenshot.empty()) {
        // Read while the window still exists. A failure changes the exit status but does not skip
        // the session's Quit below.
        SurfacePtr shot = window->ReadPixels();
        if (!shot || !SurfaceRenderer::WritePng(shot.get(), desktop.screenshot)) {
            std::fprintf(stderr, "novel play: cannot write the screenshot %s\n",
                         desktop.screenshot.c_str());
            status = 2;
        }
    }
    engine::Log::Info("novel play: " + std::to_string(frames) + " frames, " +
                      std::to_string(window->PresentedCount()) + " frames shown");
    // The hook refers to locals that are destroyed before the World, so it is removed first.
    world.SetRenderHook({});
    SDL_StopTextInput();
    session.Quit();
    return status;
}

}  // namespace app
