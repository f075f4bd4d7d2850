/*
 * Turns each SDL event into a call on the World or a change of a stored flag. Handle picks the
 * branch by event type and ends every call with UpdatePause, which derives one pause state from
 * the minimised and focused flags. Mouse positions pass through ToWorld, which relies on the sizes
 * last given to SetWindowSize, so those must be current before events are mapped. Quit and redraw
 * are merely recorded, for the owner's loop to ask about.
 */
#include "app/desktop/DesktopEvents.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/World.h"

namespace app {

namespace {

constexpr engine::Vec2 kDesignSize{720.0f, 1280.0f};
// Far outside any reference screen: a release here presses no button.
constexpr engine::Vec2 kAway{1.0e9f, 1.0e9f};

bool Positive(engine::Vec2 v) {
    return v.x > 0 && v.y > 0;
}

}  // namespace

// Both sizes start positive, so ToWorld and ToWindow can divide by them even before the first
// SetWindowSize.
DesktopEvents::DesktopEvents(engine::World& world)
    : world_(world), points_(kDesignSize), pixels_(kDesignSize) {}

// The two sizes are taken together or not at all: a new point size beside an old pixel size would
// give a false scale.
void DesktopEvents::SetWindowSize(engine::Vec2 points, engine::Vec2 pixels) {
    // A minimised window may report 0 × 0; keep the last real size for the mapping.
    if (!Positive(points) || !Positive(pixels)) return;
    points_ = points;
    pixels_ = pixels;
    SyncCamera();
}

// ToWorld and ToWindow come through here too, so a main Camera that appeared after the last resize
// gets the right viewport before it maps a point.
engine::Camera* DesktopEvents::SyncCamera() {
    engine::Camera* camera = engine::Camera::Main(world_);
    if (camera && camera->ViewportSize() != pixels_) camera->SetViewportSize(pixels_);
    return camera;
}

engine::Vec2 DesktopEvents::ToWorld(engine::Vec2 windowPoint) {
    // With a window of 720 × 1280 points and 1440 × 2560 pixels, point (360, 320) becomes pixel
    // (720, 640).
    engine::Vec2 pixel = windowPoint * engine::Vec2{pixels_.x / points_.x, pixels_.y / points_.y};
    if (engine::Camera* camera = SyncCamera()) return camera->ScreenToWorldPoint(pixel);
    // No camera: the reference screen fitted and centred on the origin, as a camera would.
    engine::Vec2 ref = engine::Camera::DefaultReferenceSize;
    float scale = std::min(pixels_.x / ref.x, pixels_.y / ref.y);
    // Window y grows downwards and world y upwards, hence the minus below. At scale 2 in 1440 ×
    // 2560 pixels, pixel (720, 640) lies 640 above the centre and maps to world (0, 320).
    engine::Vec2 fromCentre = pixel - pixels_ * 0.5f;
    return {fromCentre.x / scale, -fromCentre.y / scale};
}

// Undoes ToWorld in reverse order: world to pixels, by the camera or the same fitted scale, then
// pixels to points.
engine::Vec2 DesktopEvents::ToWindow(engine::Vec2 worldPoint) {
    engine::Vec2 pixel;
    if (engine::Camera* camera = SyncCamera()) {
        pixel = camera->WorldToScreenPoint(worldPoint);
    } else {
        engine::Vec2 ref = engine::Camera::DefaultReferenceSize;
        float scale = std::min(pixels_.x / ref.x, pixels_.y / ref.y);
        pixel = pixels_ * 0.5f + engine::Vec2{worldPoint.x * scale, -worldPoint.y * scale};
    }
    return pixel * engine::Vec2{points_.x / pixels_.x, points_.y / pixels_.y};
}

// held_ repeats the state last fed to the input; the motion and button-up branches of Handle use
// it to decide whether an event matters.
void DesktopEvents::FeedPointer(bool held, engine::Vec2 windowPoint) {
    held_ = held;
    world_.GetInput().Feed(held, ToWorld(windowPoint));
}

void DesktopEvents::ReleasePointerAway() {
    if (!held_) return;
    // Cleared so that the real button-up, if it still arrives, is dropped by Handle and does not
    // feed a second release.
    held_ = false;
    world_.GetInput().Feed(false, kAway);
}

void DesktopEvents::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            // A click lets a field take typing again after enter had ended it, even when the same
            // field keeps the focus.
            dismissed_.Reset();
            FeedPointer(true,
                        {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (held_)
                FeedPointer(
                    true, {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            break;
        case SDL_MOUSEWHEEL: {
            float notches = event.wheel.preciseY;
            // With a flipped wheel SDL reports the opposite sign; negating it gives both settings
            // the same meaning.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // A purely sideways turn has no vertical part and ends here.
            if (notches == 0.0f) break;
            int x = 0, y = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            x = event.wheel.mouseX;
            y = event.wheel.mouseY;
#else
            // Older SDL does not carry the position in the wheel event, so the mouse's current
            // place stands in for it.
            SDL_GetMouseState(&x, &y);
#endif
            world_.GetInput().FeedWheel(notches,
                                        ToWorld({static_cast<float>(x), static_cast<float>(y)}));
            break;
        }
        case SDL_MOUSEBUTTONUP:
            // Without a held pointer there is nothing to release: the press was never fed, or
            // ReleasePointerAway has already ended it.
            if (event.button.button != SDL_BUTTON_LEFT || !held_) break;
            FeedPointer(false,
                        {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            break;
        case SDL_TEXTEDITING:
            composition_ = event.edit.text;
            break;
        case SDL_TEXTINPUT: {
            // Committed text replaces the composition, so that is emptied even when no field takes
            // the text.
            composition_.clear();
            engine::Handle<engine::InputField> field(TextTarget());
            if (!field) break;
            // The posted work runs later, when the field may be gone. It therefore captures a
            // Handle, tested on use, and its own copy of the text, since the event does not
            // outlive this call.
            world_.PostUiEvent([field, text = std::string(event.text.text)] {
                if (engine::InputField* f = field.Get()) f->Type(text);
            });
            break;
        }
        case SDL_KEYDOWN: {
            engine::InputField* target = TextTarget();
            if (!target || !composition_.empty()) break;
            SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_BACKSPACE) {
                engine::Handle<engine::InputField> field(target);
                world_.PostUiEvent([field] {
                    if (engine::InputField* f = field.Get()) f->Backspace();
                });
            } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                // TextTarget now returns null for this field, so later text and backspaces are
                // dropped until a click, or until another field has the focus.
                dismissed_ = target;
            }
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
            minimised_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised_ = false;
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    UpdatePause();
}

// Either cause alone pauses. Losing focus and then being minimised makes one pause, and restoring
// the window without focus does not end it.
void DesktopEvents::UpdatePause() {
    bool paused = minimised_ || !focused_;
    if (paused == paused_) return;
    paused_ = paused;
    // The release is fed before the World hears of the pause, so no press stays held through it.
    if (paused) ReleasePointerAway();
    world_.SetApplicationPause(paused);
}

bool DesktopEvents::TakeRedraw() {
    bool redraw = redraw_;
    redraw_ = false;
    return redraw;
}

engine::InputField* DesktopEvents::TextTarget() const {
    engine::InputField* field = world_.Pointer().FocusedField();
    return field && field != dismissed_.Get() ? field : nullptr;
}

}  // namespace app
