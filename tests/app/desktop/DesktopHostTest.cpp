// `novel play` in a real window on an Xvfb display of its own: the bundled game's first
// frames are read back from the window and compared with the headless renderer's picture
// of the same World state.
#include "app/desktop/DesktopHost.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/MixerSoundPlayer.h"
#include "app/desktop/ScopedEnv.h"
#include "app/desktop/SyntheticX11Input.h"
#include "app/render/SurfaceRenderer.h"
#include "engine/TempFolder.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Input.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/BacklogScreen.h"
#include "platform/scenario/screens/QuickMenu.h"
#include "platform/scenario/stage/SoundManager.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// An X server on the first free display number; Xvfb writes the number once it accepts
// connections, so there is no guessing or waiting on a clock.
class XvfbDisplay {
public:
    XvfbDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // no stray server when the test is killed
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1400x24",
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        // Thirty seconds is a hung server, not a slow one.
        while (pid_ > 0 && poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~XvfbDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    static Picture Read(const fs::path& file) {
        std::string error;
        auto texture = engine::ImageDecoder::DecodeFile("shot", file, error);
        if (!texture) return {};
        return {texture->Width(), texture->Height(), texture->Pixels()};
    }
    int Luma(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
    }
};

struct PixelBox {
    std::string text;
    int left, top, right, bottom;
};

// Pixels clearly darker than the box's median: glyph strokes on a lighter ground.
int DarkPixels(const Picture& pic, const PixelBox& box) {
    std::vector<int> lumas;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, pic.height); ++y)
        for (int x = std::max(box.left, 0); x < std::min(box.right, pic.width); ++x)
            lumas.push_back(pic.Luma(x, y));
    if (lumas.empty()) return 0;
    std::vector<int> sorted = lumas;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    int median = sorted[sorted.size() / 2];
    return static_cast<int>(
        std::count_if(lumas.begin(), lumas.end(), [median](int l) { return l < median - 60; }));
}

// The visible labels with text, as pixel boxes of the picture.
std::vector<PixelBox> LabelBoxes(engine::World& world) {
    std::vector<PixelBox> boxes;
    engine::Camera* camera = engine::Camera::Main(world);
    if (!camera) return boxes;
    for (engine::TextLabel* label : world.FindObjectsOfType<engine::TextLabel>()) {
        if (!label->Enabled() || label->Text().empty()) continue;
        if (engine::CanvasGroup::EffectiveAlpha(label->Owner()) <= 0.0f) continue;
        engine::Rect r = label->Owner().WorldRect();
        engine::Vec2 topLeft = camera->WorldToScreenPoint({r.x, r.y + r.height});
        engine::Vec2 bottomRight = camera->WorldToScreenPoint({r.x + r.width, r.y});
        boxes.push_back({label->Text(), static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
                         static_cast<int>(bottomRight.x), static_cast<int>(bottomRight.y)});
    }
    return boxes;
}

TEST(DesktopHost, DisplayAvailableReadsTheEnvironmentAndLooksForTheSocket) {
    test::TempFolder tmp;
    std::ofstream(tmp / "wayland-7") << "";
    struct Case {
        const char* what;
        std::string display, wayland, runtime;
        bool available;
    };
    const Case cases[] = {
        {"nothing set", "", "", "", false},
        {"a stale X display number", ":65000", "", "", false},
        {"a stale display on the unix socket", "unix:65000.0", "", "", false},
        {"a forwarded display over the network", "localhost:10.0", "", "", true},
        {"no display number", "garbage", "", "", false},
        {"a Wayland socket in the runtime folder", "", "wayland-7", tmp.Path().string(), true},
        {"a Wayland name without its socket", "", "wayland-8", tmp.Path().string(), false},
        {"a Wayland name without a runtime folder", "", "wayland-7", "", false},
        {"a Wayland socket by its path", "", (tmp / "wayland-7").string(), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScopedEnv display("DISPLAY", c.display);
        test::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        test::ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(app::DesktopHost::DisplayAvailable(), c.available);
    }
}

// The bundled game on a display of its own, with a fresh save folder.
class DesktopOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed (" << kXvfb << ")";
        xvfb_.emplace();
        ASSERT_FALSE(xvfb_->Name().empty()) << "Xvfb did not start";
        env_.emplace_back("DISPLAY", xvfb_->Name());
        env_.emplace_back("WAYLAND_DISPLAY", "");
        env_.emplace_back("SDL_AUDIODRIVER", "dummy");
        // The display has no session bus; without an address libdbus tries to start one
        // through X, and keeps memory from the attempt.
        env_.emplace_back("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (tmp / "no-bus").string());
#if defined(__SANITIZE_ADDRESS__)
        // Mesa's software GL keeps allocations past its unload, where LeakSanitizer can no
        // longer tell them from ours; SDL's own software renderer shows the same frames.
        env_.emplace_back("SDL_RENDER_DRIVER", "software");
        env_.emplace_back("SDL_FRAMEBUFFER_ACCELERATION", "0");
#endif
        ASSERT_TRUE(app::DesktopHost::DisplayAvailable());
        game.dataFolder = fs::path(NOVEL_SOURCE_DIR) / "data";
        game.saveFolder = tmp / "save";
    }

    test::TempFolder tmp;
    app::GameOptions game;

private:
    std::optional<XvfbDisplay> xvfb_;
    std::list<test::ScopedEnv> env_;
};

TEST_F(DesktopOnXvfb, TheWindowShowsTheGameAsTheHeadlessRendererDrawsIt) {
    app::DesktopOptions desktop;
    desktop.frames = 30;
    desktop.screenshot = tmp / "window.png";
    std::vector<PixelBox> labels;
    bool headlessWritten = false;
    desktop.afterFrame = [&](engine::World& world, int frame, int width, int height) {
        if (frame != desktop.frames) return;
        app::SurfaceRenderer renderer;
        headlessWritten = renderer.SavePng(world, width, height, tmp / "headless.png");
        labels = LabelBoxes(world);
    };
    ASSERT_EQ(app::DesktopHost::Run(game, desktop), 0);
    ASSERT_TRUE(headlessWritten);

    Picture window = Picture::Read(tmp / "window.png");
    Picture headless = Picture::Read(tmp / "headless.png");
    // 1280 × 1400 holds the design size with room for a title bar.
    ASSERT_EQ(window.width, 720);
    ASSERT_EQ(window.height, 1280);
    ASSERT_EQ(headless.width, window.width);
    ASSERT_EQ(headless.height, window.height);

    int lowest = 255, highest = 0;
    for (int y = 0; y < window.height; y += 4)
        for (int x = 0; x < window.width; x += 4) {
            lowest = std::min(lowest, window.Luma(x, y));
            highest = std::max(highest, window.Luma(x, y));
        }
    EXPECT_GT(highest - lowest, 80) << "the window is blank";

    std::string seen;
    int withText = 0;
    for (const PixelBox& box : labels) {
        int dark = DarkPixels(window, box);
        seen += "\n  " + box.text + ": " + std::to_string(dark) + " dark pixels";
        if (dark >= 20) ++withText;
    }
    EXPECT_GT(withText, 0) << "no label shows text in the window:" << seen;

    double total = 0;
    for (size_t i = 0; i < window.rgba.size(); ++i)
        if (i % 4 != 3) total += std::abs(window.rgba[i] - headless.rgba[i]);
    double meanPerChannel = total / (static_cast<double>(window.width) * window.height * 3);
    EXPECT_LT(meanPerChannel, 3.0) << "the window differs from the headless picture";
}

SDL_Event Button(Uint32 type, engine::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    return e;
}

// The way from the title into the story, pressed one button after the other as each becomes
// reachable: the title's スタート, the first-login offer's Close (within its first second, so
// nothing is paid), the start selection's はじめから.
struct IntoTheStory {
    std::vector<std::string> labels{"スタート", "Close", "はじめから"};
    size_t next = 0;
    int pressedAt = -100;

    bool Done() const { return next == labels.size(); }
    // The centre of the next button, when it is reachable and the last press has settled.
    std::optional<engine::Vec2> Next(engine::World& world, int frame) {
        if (Done() || frame - pressedAt < 6) return std::nullopt;
        for (const auto& b : engine::PointerDispatcher::InteractableButtons(world))
            if (b.label == labels[next] && b.reachable) {
                pressedAt = frame;
                ++next;
                return b.center;
            }
        return std::nullopt;
    }
};

// The one window of the process (tests open one at a time).
SDL_Window* TheWindow() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

TEST_F(DesktopOnXvfb, AClickInAResizedWindowStartsTheStoryAndItsSoundGoesToTheMixer) {
    app::DesktopOptions desktop;
    desktop.frames = 120;
    bool clicked = true, playingBefore = true, playingAfter = false;
    bool mixerWired = false, musicPlays = false;
    IntoTheStory walk;
    engine::Vec2 at;
    int upAt = -1;
    desktop.afterFrame = [&](engine::World& world, int frame, int width, int height) {
        auto* story = world.FindObjectOfType<scenario::ScenarioEngine>();
        // Wider than the picture: the clicks have to find the buttons between the letterbox bars.
        if (frame == 3) SDL_SetWindowSize(TheWindow(), 900, 700);
        if (frame == 10) playingBefore = story && story->IsPlaying();
        engine::Camera* camera = engine::Camera::Main(world);
        if (frame >= 10 && camera)
            if (std::optional<engine::Vec2> center = walk.Next(world, frame)) {
                // Where the picture shows the button, from the window's own size (Xvfb has
                // no high-DPI scaling: window points are drawable pixels).
                engine::Vec2 ref = camera->ReferenceSize();
                float scale = std::min(width / ref.x, height / ref.y);
                engine::Vec2 rel = *center - camera->Owner().WorldPosition();
                at = {width / 2.0f + rel.x * scale, height / 2.0f - rel.y * scale};
                SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, at);
                clicked = clicked && SDL_PushEvent(&down) == 1 && width == 900 && height == 700;
                upAt = frame + 2;
            }
        if (frame == upAt) {
            SDL_Event up = Button(SDL_MOUSEBUTTONUP, at);
            SDL_PushEvent(&up);
        }
        if (frame == desktop.frames) {
            playingAfter = story && story->IsPlaying();
            // The engine's sound reaches the mixer, and a bundled name finds its file.
            auto* sound = world.FindObjectOfType<scenario::SoundManager>();
            auto* mixer = sound ? dynamic_cast<app::MixerSoundPlayer*>(sound->Player()) : nullptr;
            mixerWired = mixer && mixer->HasDevice();
            if (mixerWired) {
                sound->PlayBgm("morning");
                musicPlays = sound->IsBgmPlaying();
            }
        }
    };
    ASSERT_EQ(app::DesktopHost::Run(game, desktop), 0);
    ASSERT_TRUE(clicked && walk.Done())
        << "pressed " << walk.next << " of the buttons into the story in a 900 × 700 window";
    EXPECT_FALSE(playingBefore) << "the story played before the click";
    EXPECT_TRUE(playingAfter) << "the click at " << at.x << "," << at.y << " did not start it";
    EXPECT_TRUE(mixerWired) << "the sound manager does not play through the mixer";
    EXPECT_TRUE(musicPlays) << "data/sounds/morning did not play";
}

// The reader's keys and mouse through the real path: synthetic X events from the server,
// through SDL and DesktopEvents, into the story and the quick menu.
TEST_F(DesktopOnXvfb, KeysClicksAndTheWheelReachTheStoryAndTheQuickMenu) {
    test::SyntheticX11Input x;
    ASSERT_TRUE(x.Ready()) << "the display has no XTEST extension";
    app::DesktopOptions desktop;
    desktop.frames = 230;
    int wx = 0, wy = 0;
    std::string firstPage, laterPage;
    bool started = false, hidden = false, shownAgain = false, logOpen = false, logClosed = false;
    bool controlHeld = false, controlLetGo = false;
    IntoTheStory walk;
    // Where the picture shows a world point, in root-window pixels.
    auto toRoot = [&](engine::World& world, engine::Vec2 at, int width, int height) {
        engine::Camera* camera = engine::Camera::Main(world);
        engine::Vec2 ref = camera->ReferenceSize();
        float scale = std::min(width / ref.x, height / ref.y);
        engine::Vec2 rel = at - camera->Owner().WorldPosition();
        return engine::Vec2{wx + width / 2.0f + rel.x * scale, wy + height / 2.0f - rel.y * scale};
    };
    desktop.afterFrame = [&](engine::World& world, int frame, int width, int height) {
        auto* story = world.FindObjectOfType<scenario::ScenarioEngine>();
        auto* quick = world.FindObjectOfType<scenario::QuickMenu>(true);
        auto* log = world.FindObjectOfType<scenario::BacklogScreen>(true);
        if (!story || !quick || !log || !engine::Camera::Main(world)) return;
        SDL_GetWindowPosition(TheWindow(), &wx, &wy);
        if (frame >= 10 && frame < 70)
            if (std::optional<engine::Vec2> center = walk.Next(world, frame)) {
                engine::Vec2 at = toRoot(world, *center, width, height);
                x.MoveTo(static_cast<int>(at.x), static_cast<int>(at.y));
                x.Click(1);
            }
        switch (frame) {
            case 70: {
                started = story->IsPlaying();
                firstPage = story->Page().Text();
                // Over the stage, where no button is: the keys go to the window under it.
                engine::Vec2 at = toRoot(world, {0, 300}, width, height);
                x.MoveTo(static_cast<int>(at.x), static_cast<int>(at.y));
                x.Key("Return");  // the page shown whole, if it was still coming
                break;
            }
            case 80:
                x.Key("space");  // the next page
                break;
            case 100:
                laterPage = story->Page().Text();
                x.Click(3);
                break;
            case 110:
                hidden = quick->IsWindowHidden();
                x.Click(1);
                break;
            case 120:
                shownAgain = !quick->IsWindowHidden() && story->Page().Text() == laterPage;
                x.Click(4);  // the wheel turned up
                break;
            case 130:
                logOpen = log->IsOpen();
                x.Key("Escape");
                break;
            case 140:
                logClosed = !log->IsOpen();
                x.KeyDown("Control_L", true);
                break;
            case 150:
                controlHeld = world.GetInput().KeyHeld(engine::Key::Control);
                x.KeyDown("Control_L", false);
                break;
            case 160:
                controlLetGo = !world.GetInput().KeyHeld(engine::Key::Control);
                break;
            default:
                break;
        }
    };
    ASSERT_EQ(app::DesktopHost::Run(game, desktop), 0);
    ASSERT_TRUE(started) << "the clicks from the title (" << walk.next
                         << " of 3 made) did not start the story";
    EXPECT_NE(laterPage, firstPage) << "Enter and Space did not turn the page";
    EXPECT_FALSE(laterPage.empty());
    EXPECT_TRUE(hidden) << "the right button did not hide the window";
    EXPECT_TRUE(shownAgain) << "the click did not show the window, or it turned the page";
    EXPECT_TRUE(logOpen) << "the wheel turned up did not open the backlog";
    EXPECT_TRUE(logClosed) << "Escape did not close the backlog";
    EXPECT_TRUE(controlHeld && controlLetGo) << "Control held did not reach the input";
}

}  // namespace
