// The software renderer at the design size, 720 × 1280: a title-like screen (a full-screen
// background, a logo, eight more pictures and buttons, eight labels). The desktop window
// draws one such frame 60 times a second; idle must stay under 10 % of a core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/render/SurfaceRenderer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Image.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"

namespace {

using namespace engine;

// Fills an RGBA buffer row by row, four bytes a pixel, and moves it into the texture, so the
// pixels are not copied on the way in. With a zero width or height the loops never run, so the
// divisions by w and h are not reached.
std::shared_ptr<const Texture> Gradient(int w, int h, bool withAlpha) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4];
            // Integer division keeps this below 255: at w = 720 the last column gives 719 * 255 /
            // 720 = 254.
            p[0] = static_cast<uint8_t>(x * 255 / w);
            p[1] = static_cast<uint8_t>(y * 255 / h);
            p[2] = 200;
            // Rounded-looking edges: transparent border, opaque middle.
            bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
            // Reads as (withAlpha && edge) ? 0 : 255. On the 320 × 96 button, columns 0–3 and
            // 316–319 and rows 0–3 and 92–95 become transparent.
            p[3] = withAlpha && edge ? 0 : 255;
        }
    return Texture::Create("bench", w, h, std::move(px));
}

struct TitleScreen {
    VirtualHost host;
    // Borrowed pointers to components living in the host's world; they must not be used after the
    // host is gone.
    std::vector<TextLabel*> labels;

    TitleScreen() {
        World& world = host.GetWorld();
        Camera& camera = world.CreateObject("Main Camera").AddComponent<Camera>();
        camera.SetReferenceSize({720, 1280});
        auto background = Gradient(720, 1280, false);
        auto button = Gradient(320, 96, true);
        auto logo = Gradient(560, 240, true);

        SceneObject& bg = world.CreateObject("Background");
        bg.SetSize({720, 1280});
        bg.AddComponent<Image>().SetSprite(Sprite::Whole(background));
        SceneObject& title = world.CreateObject("Logo");
        title.SetLocalPosition({0, 380});
        title.SetSize({560, 240});
        title.AddComponent<Image>().SetSprite(Sprite::Whole(logo));
        const char* names[] = {"はじめから", "つづきから", "ギャラリー", "設定",
                               "お知らせ",   "ショップ",   "ヘルプ",     "クレジット"};
        for (int i = 0; i < 8; ++i) {
            SceneObject& b = world.CreateObject("Button" + std::to_string(i));
            // Two columns, four rows: i / 2 is an integer division, so each pair shares a row.
            // Button 5 lands at x = 170, y = 100 - 120 * 2 = -140. The 320 × 96 buttons stay 20
            // units apart across and 24 down.
            b.SetLocalPosition(
                {i % 2 ? 170.0f : -170.0f, 100.0f - 120.0f * static_cast<float>(i / 2)});
            b.SetSize({320, 96});
            b.AddComponent<Image>().SetSprite(Sprite::Whole(button));
            SceneObject& l = b.CreateChild("Label");
            l.SetSize({320, 96});
            TextLabel& label = l.AddComponent<TextLabel>();
            label.SetText(names[i]);
            label.SetFontSize(32);
            label.SetAlignment(TextAlignment::MiddleCenter);
            label.SetColor(Color::Black());
            labels.push_back(&label);
        }
        host.Step();
    }
};

void BM_RenderTitleFrame(benchmark::State& state) {
    TitleScreen screen;
    app::SurfaceRenderer renderer;
    renderer.Render(screen.host.GetWorld(), 720, 1280);  // fonts, glyphs and pictures
    // Nothing in the scene changes between iterations, so this times repeated renders of an
    // identical frame, the idle case.
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.Render(screen.host.GetWorld(), 720, 1280));
}
// At 60 frames a second, 10 % of a core allows 100,000 / 60, about 1,667 µs a frame.
BENCHMARK(BM_RenderTitleFrame)->Unit(benchmark::kMicrosecond);

// The same screen while something on it animates (a fading logo): every frame is drawn.
void BM_RenderTitleFrameAnimated(benchmark::State& state) {
    TitleScreen screen;
    app::SurfaceRenderer renderer;
    // Depends on TitleScreen creating an object named "Logo" with an Image on it; both lookups are
    // dereferenced directly, so a rename there has to be repeated here.
    Image& logo = *screen.host.GetWorld().FindObject("Logo")->GetComponent<Image>();
    renderer.Render(screen.host.GetWorld(), 720, 1280);
    int frame = 0;
    for (auto _ : state) {
        // Alpha goes 1.0, 0.9, 1.0 and so on, so two successive iterations never draw the same
        // colour.
        logo.SetColor({1, 1, 1, (frame++ % 2) ? 0.9f : 1.0f});
        benchmark::DoNotOptimize(renderer.Render(screen.host.GetWorld(), 720, 1280));
    }
}
BENCHMARK(BM_RenderTitleFrameAnimated)->Unit(benchmark::kMicrosecond);

// A message appearing character by character: a new text (and layout) every frame.
void BM_RenderTypingMessage(benchmark::State& state) {
    TitleScreen screen;
    app::SurfaceRenderer renderer;
    const std::string message =
        "べるな「おはよう！今日はいい天気だね。一緒に散歩に行かない？駅前の公園で待ってるよ。」";
    TextLabel& label = *screen.labels.front();
    label.Owner().SetSize({640, 200});
    size_t shown = 0;
    renderer.Render(screen.host.GetWorld(), 720, 1280);
    for (auto _ : state) {
        // Every character of the message takes three UTF-8 bytes, so each cut falls between
        // characters; a new message must keep to that. Its 43 characters make 129 bytes: shown
        // runs 3, 6, ... 129, then 132 is too long and it restarts at 3.
        shown = shown + 3 > message.size() ? 3 : shown + 3;  // three bytes: one kana
        label.SetText(std::string_view(message).substr(0, shown));
        benchmark::DoNotOptimize(renderer.Render(screen.host.GetWorld(), 720, 1280));
    }
}
BENCHMARK(BM_RenderTypingMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
