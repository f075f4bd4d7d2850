/*
 * Builds a full-screen advert and reports its course to the AdRequest. Open lays out the widgets,
 * hands them to the component and calls Play, which connects the close button and, for a rewarded
 * video, starts the reward timer. The timer alone grants the reward; Update only redraws the
 * remaining time until then. Close reports the end and destroys the whole tree.
 */
#include "platform/services/DesktopAdOverlay.h"

#include <cmath>
#include <utility>

#include "platform/engine/Image.h"
#include "platform/engine/ModalPanel.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/World.h"
#include "platform/rx/Sources.h"

namespace services {

namespace {

constexpr engine::Color kBackdrop{0.06f, 0.06f, 0.1f, 1.0f};
constexpr engine::Color kNote{0.72f, 0.72f, 0.8f, 1.0f};
constexpr engine::Color kCloseBack{1.0f, 1.0f, 1.0f, 0.25f};

// Positions are relative to the parent's centre, which is why the layout below works with half the
// screen's size.
engine::SceneObject& Place(engine::SceneObject& parent, std::string name, engine::Vec2 position,
                           engine::Vec2 size) {
    engine::SceneObject& child = parent.CreateChild(std::move(name));
    child.SetLocalPosition(position);
    child.SetSize(size);
    return child;
}

engine::TextLabel& Label(engine::SceneObject& object, std::string_view text, int fontSize,
                         engine::Color color, engine::TextAlignment alignment) {
    auto& label = object.AddComponent<engine::TextLabel>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(alignment);
    // Labels never take raycasts, so a press on the close button's cross reaches the button
    // beneath it.
    label.SetRaycastTarget(false);
    return label;
}

}  // namespace

DesktopAdOverlay& DesktopAdOverlay::Open(engine::SceneObject& parent, engine::Vec2 screen,
                                         std::shared_ptr<AdRequest> request, double seconds,
                                         std::shared_ptr<const engine::Texture> picture) {
    const bool rewarded = request->Kind() == AdKind::Rewarded;
    engine::SceneObject& root =
        Place(parent, rewarded ? "RewardedAd" : "InterstitialAd", {0, 0}, screen);
    // The backdrop is a raycast target and the advert modal: taps on it reach neither the
    // game's buttons nor its story below.
    root.AddComponent<engine::Image>().SetColor(kBackdrop);
    engine::ModalPanel::On(root);

    const float top = screen.y / 2;
    const float right = screen.x / 2;
    Label(Place(root, "Title", {0, top - 200}, {screen.x - 80, 70}), rewarded ? "動画広告" : "広告",
          44, engine::Color::White(), engine::TextAlignment::MiddleCenter);
    // The picture is optional; without one the advert opens with text only.
    if (picture) {
        auto& image = Place(root, "Picture", {0, 40}, {480, 480}).AddComponent<engine::Image>();
        image.SetSprite(engine::Sprite::Whole(std::move(picture)));
        image.SetRaycastTarget(false);
    }
    Label(Place(root, "Note", {0, -300}, {screen.x - 80, 120}),
          rewarded ? "最後まで見ると報酬がもらえます\n（デスクトップ版の見本広告です）"
                   : "×で閉じられます\n（デスクトップ版の見本広告です）",
          26, kNote, engine::TextAlignment::MiddleCenter);
    // Starts empty and stays so for an interstitial. On a screen 1080 wide its centre is at -540 +
    // 170 = -370, so its left edge is 20 units in from the side.
    engine::TextLabel& countdown =
        Label(Place(root, "Countdown", {-right + 170, top - 70}, {300, 60}), "", 32,
              engine::Color::White(), engine::TextAlignment::MiddleLeft);

    // On the same screen the centre is at 470 and the right edge at 515, 25 units from the side.
    engine::SceneObject& close = Place(root, "Close", {right - 70, top - 70}, {90, 90});
    close.AddComponent<engine::Image>().SetColor(kCloseBack);  // the button's target graphic
    auto& button = close.AddComponent<engine::Button>();
    Label(Place(close, "Label", {0, 0}, {90, 90}), "×", 56, engine::Color::White(),
          engine::TextAlignment::MiddleCenter);

    auto& overlay = root.AddComponent<DesktopAdOverlay>();
    // These members must be set before Play, which uses all three at once.
    overlay.request_ = std::move(request);
    overlay.countdown_ = countdown;
    overlay.close_ = button;
    overlay.Play(rewarded ? seconds : 0.0);
    return overlay;
}

void DesktopAdOverlay::Play(double seconds) {
    // AddTo ties the subscription to this component's life, so the captured pointer is not used
    // after the component is gone. The timer below is bound the same way: closing early also
    // cancels the reward.
    close_->OnClick().Subscribe([this] { Close(); }).AddTo(*this);
    if (request_->Kind() != AdKind::Rewarded) return;
    // Used for the display only; the timer below measures the same span for the reward.
    endsAt_ = GetWorld().Clock().seconds + seconds;
    ShowCountdown();
    rx::Timer(seconds)
        .Subscribe([this] {
            // Stops Update from writing the countdown over the text set below.
            rewarded_ = true;
            request_->OnRewardGranted();
            countdown_->SetText("報酬を獲得しました");
        })
        .AddTo(*this);
}

void DesktopAdOverlay::Update() {
    if (!rewarded_ && request_->Kind() == AdKind::Rewarded) ShowCountdown();
}

void DesktopAdOverlay::ShowCountdown() {
    // Clamped, so a frame that runs past the end before the timer fires shows no negative time.
    double left = std::max(0.0, endsAt_ - GetWorld().Clock().seconds);
    // Whole seconds rounded up, so "あと1秒" shows until the reward.
    auto shown = static_cast<long>(std::ceil(left - rx::FrameScheduler::kClockTolerance));
    // With 4.2 seconds left this shows 5. The tolerance absorbs clock rounding: a remainder above
    // 4 by less than it shows 4, not 5.
    countdown_->SetText("あと" + std::to_string(shown) + "秒");
}

void DesktopAdOverlay::Close() {
    // A second press before the object is gone must not report the close twice.
    if (closed_) return;
    // Set before the report, so a listener that answers the close by requesting another advert no
    // longer finds this one showing.
    closed_ = true;
    request_->OnClosed();
    GetWorld().Destroy(Owner());
}

}  // namespace services
