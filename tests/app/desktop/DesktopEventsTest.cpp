// SDL events through DesktopEvents into a World on the virtual clock: the mouse lands where
// the camera shows the world, typed text reaches the focused field at frame step 1, and the
// pause hook follows minimise and focus. No window is needed: the events are built here.
#include "app/desktop/DesktopEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"

using engine::Vec2;

namespace {

// Motion and button events use different members of the SDL_Event union, so the coordinates must
// go into the one that matches the type. The button argument is ignored for motion.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event Text(Uint32 type, const char* text) {
    SDL_Event e{};
    e.type = type;
    char* into = type == SDL_TEXTINPUT ? e.text.text : e.edit.text;
    // Copies at most one byte less than the array holds; the event was zeroed, so the text stays
    // terminated. The longest text here, three kana, takes 9 bytes in UTF-8.
    std::strncpy(into, text, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    return e;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// Fills both wheel fields as SDL does. The cast cuts toward zero, so -0.5 notches gives a whole
// count of 0 and only preciseY carries the touchpad's movement.
SDL_Event Wheel(float notches, int x, int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}

class PauseRecorder : public engine::Component {
public:
    // Borrowed from the test, and must be set before the first pause event since the hook does not
    // check for null.
    std::vector<bool>* calls = nullptr;
    void OnApplicationPause(bool paused) override { calls->push_back(paused); }
};

// A World with the event translator attached. The members depend on each other in order: the World
// reference comes from the host, and the events are built on that World.
struct Desk {
    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    app::DesktopEvents events{world};

    void Send(const SDL_Event& e) { events.Handle(e); }
    // Takes window points, not world units. A frame runs after the press and another after the
    // release, so the two are never handled in the same frame.
    void Click(int x, int y) {
        Send(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
        host.Step();
        Send(Mouse(SDL_MOUSEBUTTONUP, x, y));
        host.Step();
    }
    engine::SceneObject& Box(const char* name, Vec2 at, Vec2 size) {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetLocalPosition(at);
        o.SetSize(size);
        o.AddComponent<engine::Image>();
        return o;
    }
};

TEST(DesktopEvents, WindowPointsMapThroughDrawablePixelsAndTheCamera) {
    struct Case {
        const char* what;
        bool camera;
        Vec2 cameraAt, points, pixels, click, world;
    };
    // Take \"right and up\": the click is 50 points right of the window's centre and 100 above it.
    // At 2 pixels a point that is 100 and 200 pixels, and at 2 pixels a unit the world point is
    // (50, 100). Window y grows downward and world y upward, so the sign turns. In the taller
    // window the width sets the scale, so the height left over becomes the bars: (3000 - 2668) / 2
    // = 166 pixels, or 83 points.
    const Case cases[] = {
        // 750 × 1334 reference at 2 pixels per unit; points are half the pixels (high DPI).
        {"centre", true, {0, 0}, {750, 1334}, {1500, 2668}, {375, 667}, {0, 0}},
        {"right and up", true, {0, 0}, {750, 1334}, {1500, 2668}, {425, 567}, {50, 100}},
        // A taller window: 166-pixel bars above and below the picture.
        {"top edge of the picture", true, {0, 0}, {750, 1500}, {1500, 3000}, {375, 83}, {0, 667}},
        {"in the top bar", true, {0, 0}, {750, 1500}, {1500, 3000}, {375, 0}, {0, 750}},
        {"moved camera", true, {100, -40}, {750, 1334}, {750, 1334}, {375, 667}, {100, -40}},
        {"no camera: fitted like one", false, {0, 0}, {375, 667}, {750, 1334}, {0, 0}, {-375, 667}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        if (c.camera) {
            engine::SceneObject& cam = d.world.CreateObject("Camera");
            cam.SetLocalPosition(c.cameraAt);
            cam.AddComponent<engine::Camera>();
        }
        d.events.SetWindowSize(c.points, c.pixels);
        Vec2 at = d.events.ToWorld(c.click);
        EXPECT_NEAR(at.x, c.world.x, 0.01);
        EXPECT_NEAR(at.y, c.world.y, 0.01);
        // The way back must undo the mapping, including for a point in the bar and for a window
        // without a camera.
        Vec2 back = d.events.ToWindow(at);
        EXPECT_NEAR(back.x, c.click.x, 0.01);
        EXPECT_NEAR(back.y, c.click.y, 0.01);
        if (c.camera) {
            EXPECT_EQ(engine::Camera::Main(d.world)->ViewportSize(), c.pixels)
                << "the camera must map the drawable size the renderer draws at";
        }
    }
}

TEST(DesktopEvents, TheWheelScrollsTheListUnderTheMouse) {
    Desk d;
    // With this reference and window size one point equals one world unit, so the world origin
    // sits at window point (360, 640).
    d.world.CreateObject("Camera").AddComponent<engine::Camera>().SetReferenceSize({720, 1280});
    d.events.SetWindowSize({720, 1280}, {1440, 2560});
    engine::SceneObject& list = d.Box("List", {0, 0}, {400, 300});  // window 160..560 × 490..790
    list.AddComponent<engine::RectMask>();
    engine::SceneObject& content = list.CreateChild("Content");
    // The list shows 300 of the 1000, which leaves the 700 of travel that the sensitivity below is
    // measured against.
    content.SetSize({400, 1000});
    auto& scroll = list.AddComponent<engine::ScrollRect>();
    scroll.SetContent(content);
    scroll.SetScrollSensitivity(70);  // the content can move 700: a tenth a notch
    d.host.Step();

    // Positions add up from step to step, starting at 0: 0.2, then half a notch more gives 0.25,
    // the flipped notch takes 0.1 off, and the next one another 0.1. The last two miss the list,
    // at x 600 beyond its right edge 560 and at y 480 above its top edge 490, so the position
    // stays at 0.05.
    const struct {
        const char* what;
        SDL_Event event;
        float position;
    } steps[] = {
        {"two notches toward the player: down the list", Wheel(-2, 360, 640), 0.2f},
        {"a fraction of a notch (a touchpad)", Wheel(-0.5f, 200, 500), 0.25f},
        {"a flipped wheel turns the other way", Wheel(-1, 500, 780, true), 0.15f},
        {"away from the player: back up", Wheel(1, 360, 640), 0.05f},
        {"the mouse beside the list", Wheel(-3, 600, 640), 0.05f},
        {"above it", Wheel(-3, 360, 480), 0.05f},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        d.Send(step.event);
        d.host.Step();
        EXPECT_NEAR(scroll.NormalizedPosition(), step.position, 1e-4);
    }
}

TEST(DesktopEvents, ClicksPressButtonsAndAPressCutByFocusLossPressesNothing) {
    Desk d;
    d.world.CreateObject("Camera").AddComponent<engine::Camera>();
    d.events.SetWindowSize({750, 1334}, {750, 1334});
    // At one pixel a unit the button covers window x 275 to 475 and y 927 to 1007. The clicks at y
    // 967 hit its centre; those at y 100 are far above it.
    engine::Button& button = d.Box("Ok", {0, -300}, {200, 80}).AddComponent<engine::Button>();
    int presses = 0;
    rx::Subscription sub = button.OnClick().Subscribe([&] { ++presses; });
    d.host.Step();

    d.Click(375, 967);  // world (0, -300)
    EXPECT_EQ(presses, 1);
    // A click on empty space must neither count as a press nor spoil the click after it.
    d.Click(375, 100);
    d.Click(375, 967);
    EXPECT_EQ(presses, 2);

    d.Send(Mouse(SDL_MOUSEBUTTONDOWN, 375, 967, SDL_BUTTON_RIGHT));
    d.host.Step();
    d.Send(Mouse(SDL_MOUSEBUTTONUP, 375, 967, SDL_BUTTON_RIGHT));
    d.host.Step();
    EXPECT_EQ(presses, 2) << "only the left button is the pointer";

    // Held on the button, dragged off and back: still a press, as on a phone.
    d.Send(Mouse(SDL_MOUSEBUTTONDOWN, 375, 967));
    d.host.Step();
    d.Send(Mouse(SDL_MOUSEMOTION, 375, 100));
    d.host.Step();
    // The pointer returns to world (5, -293), inside the button, and is released in the same
    // frame; the move must take effect before the release.
    d.Send(Mouse(SDL_MOUSEMOTION, 380, 960));
    d.Send(Mouse(SDL_MOUSEBUTTONUP, 380, 960));
    d.host.Step();
    EXPECT_EQ(presses, 3);

    // The window loses focus while the button is held; the release comes after the return.
    d.Send(Mouse(SDL_MOUSEBUTTONDOWN, 375, 967));
    d.host.Step();
    // Losing focus drops the held press, so the later release has nothing to complete. No frame
    // runs between the three events, so the drop cannot depend on one.
    d.Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    d.Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    d.Send(Mouse(SDL_MOUSEBUTTONUP, 375, 967));
    d.host.Step(2);
    EXPECT_EQ(presses, 3);
    // A whole click works again, which shows that the cut press left no button state behind.
    d.Click(375, 967);
    EXPECT_EQ(presses, 4);
}

TEST(DesktopEvents, CommittedTextAndBackspaceGoToTheFocusedFieldUntilEnter) {
    Desk d;
    d.world.CreateObject("Camera").AddComponent<engine::Camera>();
    d.events.SetWindowSize({750, 1334}, {750, 1334});
    engine::SceneObject& box = d.Box("Name", {0, 0}, {400, 60});
    engine::InputField& field = box.AddComponent<engine::InputField>();
    // Counted in characters: four kana fit, though they take 12 bytes in UTF-8.
    field.SetCharacterLimit(4);
    d.host.Step();

    // Text that arrives with no field focused is dropped, not kept for later: the field reads
    // exactly the three kana typed after the click.
    d.Send(Text(SDL_TEXTINPUT, "あ"));
    d.host.Step();
    EXPECT_EQ(field.Text(), "") << "nothing is focused yet";
    EXPECT_EQ(d.events.TextTarget(), nullptr);

    // The box is centred on the world origin, which is window point (375, 667).
    d.Click(375, 667);
    ASSERT_EQ(d.events.TextTarget(), &field);
    d.Send(Text(SDL_TEXTINPUT, "さくら"));
    EXPECT_EQ(field.Text(), "") << "typing waits for frame step 1";
    d.host.Step();
    EXPECT_EQ(field.Text(), "さくら");

    // While the IME composes, backspace edits the composition, not the field.
    d.Send(Text(SDL_TEXTEDITING, "か"));
    EXPECT_EQ(d.events.Composition(), "か");
    // Had this reached the field, its last kana would be gone before the commit, and the result
    // would be four other characters.
    d.Send(Key(SDLK_BACKSPACE));
    d.Send(Text(SDL_TEXTINPUT, "かな"));
    // Committing clears the composition at once, while the field itself waits for the next frame.
    EXPECT_EQ(d.events.Composition(), "");
    d.host.Step();
    // Three kana plus two make five, so the last one is cut off by the limit of 4.
    EXPECT_EQ(field.Text(), "さくらか") << "cut to the limit in whole characters";
    // Both key presses fall in one frame and both count, taking the field from four characters to
    // two.
    d.Send(Key(SDLK_BACKSPACE));
    d.Send(Key(SDLK_BACKSPACE));
    d.host.Step();
    EXPECT_EQ(field.Text(), "さく");

    d.Send(Key(SDLK_RETURN));
    // Enter ends typing inside Handle, without a frame, so the text and backspace sent right after
    // it find no target.
    EXPECT_EQ(d.events.TextTarget(), nullptr);
    d.Send(Text(SDL_TEXTINPUT, "x"));
    d.Send(Key(SDLK_BACKSPACE));
    d.host.Step();
    EXPECT_EQ(field.Text(), "さく");

    d.Click(375, 667);
    EXPECT_EQ(d.events.TextTarget(), &field) << "a click on the field types into it again";
    d.Click(375, 100);
    EXPECT_EQ(d.events.TextTarget(), nullptr) << "a click elsewhere ends typing";

    d.Click(375, 667);
    // The field is destroyed while it is the target, so the target has to let go of it; otherwise
    // it would point at a dead component.
    d.world.Destroy(box);
    d.host.Step();
    EXPECT_EQ(d.events.TextTarget(), nullptr) << "a destroyed field takes no text";
}

TEST(DesktopEvents, PauseHookFollowsMinimiseAndFocusOncePerChange) {
    struct Case {
        const char* what;
        std::vector<Uint8> events;
        std::vector<bool> hooks;
    };
    // In the third case the first event pauses and the second changes nothing. Restoring leaves
    // the window still without focus, so only the regained focus resumes: four events, two hook
    // calls.
    const Case cases[] = {
        {"minimise and restore",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         {true, false}},
        {"focus lost twice, then back",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {true, false}},
        {"minimised without focus: back only with both",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
          SDL_WINDOWEVENT_FOCUS_GAINED},
         {true, false}},
        {"hidden, shown", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, {true, false}},
        {"focus gained while playing", {SDL_WINDOWEVENT_FOCUS_GAINED}, {}},
        {"resize and expose", {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_EXPOSED}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        std::vector<bool> calls;
        d.world.CreateObject("Recorder").AddComponent<PauseRecorder>().calls = &calls;
        d.host.Step();
        // No frame runs between the events or before the check, so the hook has to be called from
        // within Handle.
        for (Uint8 e : c.events) d.Send(Window(e));
        EXPECT_EQ(calls, c.hooks);
        // The state must agree with the last hook call, and with no call at all the game counts as
        // running.
        EXPECT_EQ(d.events.Paused(), !c.hooks.empty() && c.hooks.back());
        EXPECT_FALSE(d.events.QuitRequested());
    }
}

TEST(DesktopEvents, CloseAndQuitAskToQuitAndExposeAsksForARedrawOnce) {
    // SDL_QUIT initialises the union's first member, the event type. Each event gets a fresh Desk,
    // so the first request cannot satisfy the second check.
    for (SDL_Event e : {Window(SDL_WINDOWEVENT_CLOSE), SDL_Event{SDL_QUIT}}) {
        Desk d;
        d.Send(e);
        EXPECT_TRUE(d.events.QuitRequested());
    }
    Desk d;
    EXPECT_FALSE(d.events.TakeRedraw());
    d.Send(Window(SDL_WINDOWEVENT_EXPOSED));
    // Taking the redraw also clears it, so one expose leads to one redraw.
    EXPECT_TRUE(d.events.TakeRedraw());
    EXPECT_FALSE(d.events.TakeRedraw());
}

}  // namespace
