/*
 * Draws a list of errors as a panel of text rows at the top of the screen. Show stores the list,
 * discards the old panel, has Build make a new one when there is something to say, and calls
 * Raise. Raise puts the root at the camera and above the game's roots; LateUpdate repeats it while
 * errors are on show, because the camera and the order of the roots can change between frames.
 */
#include "app/watch/ReloadOverlay.h"

#include <string_view>
#include <utility>

#include "platform/engine/Camera.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/TextMeasure.h"
#include "platform/engine/World.h"
#include "platform/services/DesktopAdLayer.h"

namespace app {

namespace {

constexpr engine::Color kOverlayBack{0.10f, 0.03f, 0.03f, 0.90f};
constexpr engine::Color kOverlayHeading{1.0f, 0.80f, 0.45f, 1.0f};
constexpr engine::Color kOverlayText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kOverlayMargin = 12;
constexpr float kOverlayPadding = 14;

// The part of `line` that one line of `width` shows, with "…" when some was cut.
std::string OverlayLineFitting(const std::string& line, float width) {
    engine::TextMeasure& measure = engine::TextMeasure::Current();
    // A text that wraps to one line, or to none when it is empty, is returned whole.
    engine::TextMeasure::Layout whole = measure.Measure(line, ReloadOverlay::kFontSize, {width, 0});
    if (whole.lines.size() <= 1) return line;
    // Room for the mark: cut again at a box a little narrower.
    engine::TextMeasure::Layout room =
        measure.Measure(line, ReloadOverlay::kFontSize, {width - ReloadOverlay::kFontSize, 0});
    // The end of the first wrapped line is the cut. For a width of 600 that line was wrapped at
    // 578, one font size (22) less, which leaves the mark its room.
    return line.substr(0, room.lines.front().end) + "…";
}

}  // namespace

ReloadOverlay& ReloadOverlay::Create(engine::World& world) {
    engine::SceneObject& root = world.CreateObject("ReloadOverlay", &world.SurvivorScene());
    auto& overlay = root.AddComponent<ReloadOverlay>();
    overlay.Raise();
    return overlay;
}

bool ReloadOverlay::IsShown() const {
    return !errors_.empty();
}

engine::Vec2 ReloadOverlay::ScreenSize() const {
    engine::Camera* camera = engine::Camera::Main(GetWorld());
    // The default size stands in while there is no main camera, so the overlay can be built
    // without one.
    return camera ? camera->ReferenceSize() : engine::Camera::DefaultReferenceSize;
}

void ReloadOverlay::Show(std::vector<std::string> errors) {
    errors_ = std::move(errors);
    // The panel is rebuilt, not updated, since its height and rows follow the number of errors.
    // Clearing the handle lets ShownLines return nothing after an empty list.
    if (engine::SceneObject* panel = panel_.Get()) GetWorld().DestroyImmediate(*panel);
    panel_ = {};
    if (!errors_.empty()) Build();
    Raise();
}

std::vector<std::string> ReloadOverlay::ShownLines() const {
    std::vector<std::string> lines;
    engine::SceneObject* panel = panel_.Get();
    if (!panel) return lines;
    // Reads the labels in the order Build added them, so the texts are those already cut to the
    // width, not the full ones in errors_.
    for (size_t i = 0; i < panel->ChildCount(); ++i)
        if (auto* label = panel->Child(i).GetComponent<engine::TextLabel>())
            lines.push_back(label->Text());
    return lines;
}

void ReloadOverlay::Build() {
    const engine::Vec2 screen = ScreenSize();
    const float width = screen.x - 2 * kOverlayMargin;
    const float textWidth = width - 2 * kOverlayPadding;
    const float lineHeight = engine::TextMeasure::Current().HeightFor(1, kFontSize) + 4;
    // With 11 errors, 8 are shown and 3 remain, which makes 10 rows: the heading, the 8 and the
    // count of the rest. With exactly 8 there is no count row, so 9.
    const size_t shown = errors_.size() < kShownLines ? errors_.size() : kShownLines;
    const size_t rest = errors_.size() - shown;
    const size_t lines = 1 + shown + (rest > 0 ? 1 : 0);
    const float height = lines * lineHeight + 2 * kOverlayPadding;

    engine::SceneObject& panel = Owner().CreateChild("Panel");
    panel.SetSize({width, height});
    // Positions are centres measured from the middle of the screen, with y upwards. On a screen
    // 1000 high, a panel of 200 gets y = 500 - 12 - 100 = 388, so its upper edge is at 488, one
    // margin below the top.
    panel.SetLocalPosition({0, screen.y / 2 - kOverlayMargin - height / 2});
    auto& back = panel.AddComponent<engine::Image>();
    back.SetColor(kOverlayBack);
    // The background and the labels all opt out of raycasts; one left in would catch taps meant
    // for the game below.
    back.SetRaycastTarget(false);

    float top = height / 2 - kOverlayPadding;
    // `top` is the upper edge of the next row and moves down with each call, so the calls have to
    // be made in reading order.
    auto addLine = [&](const std::string& text, engine::Color color) {
        engine::SceneObject& row = panel.CreateChild("Line");
        row.SetSize({textWidth, lineHeight});
        row.SetLocalPosition({0, top - lineHeight / 2});
        top -= lineHeight;
        auto& label = row.AddComponent<engine::TextLabel>();
        label.SetText(OverlayLineFitting(text, textWidth));
        label.SetFontSize(kFontSize);
        label.SetColor(color);
        label.SetAlignment(engine::TextAlignment::MiddleLeft);
        label.SetRaycastTarget(false);
    };
    const std::string count = "データのエラー " + std::to_string(errors_.size()) + " 件";
    addLine(watching_ ? count + "（直して保存すると読み直します）" : count, kOverlayHeading);
    for (size_t i = 0; i < shown; ++i) addLine(errors_[i], kOverlayText);
    if (rest > 0) addLine("…ほか " + std::to_string(rest) + " 件", kOverlayHeading);
    panel_ = panel;
}

void ReloadOverlay::Raise() {
    engine::SceneObject& root = Owner();
    engine::Camera* camera = engine::Camera::Main(GetWorld());
    // Following the camera keeps the panel at the same spot on the screen when the camera moves.
    root.SetLocalPosition(camera ? camera->Owner().WorldPosition() : engine::Vec2{});
    root.SetSize(ScreenSize());
    const auto& roots = root.GetScene()->Roots();
    // Later roots of the scene are drawn over earlier ones, so only those after our own matter,
    // and advert layers among them do not count. The order overlay, game, advert is covered; game,
    // overlay, advert is not, and is left alone.
    bool above = false, covered = false;  // whether a game root is drawn over us
    for (const auto& other : roots) {
        if (other.get() == &root)
            above = true;
        else if (above && !other->GetComponent<services::DesktopAdLayer>())
            covered = true;
    }
    if (!covered) return;
    root.SetAsLastSibling();
    // The stand-in adverts stay on top: a playing advert covers the whole screen.
    for (const auto& other : roots)
        if (other.get() != &root && other->GetComponent<services::DesktopAdLayer>())
            other->SetAsLastSibling();
}

}  // namespace app
