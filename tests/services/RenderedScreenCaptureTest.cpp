/*
 * Renders a small scene through the screen capture, decodes the PNG it wrote and checks the size
 * and two pixels. The capture asks a callback for the current world each time, so the test can
 * later take the world away and expect a logged failure.
 */
#include "app/render/RenderedScreenCapture.h"

#include <gtest/gtest.h>

#include "engine/TempFolder.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Image.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"

namespace {

// The RGBA of a decoded picture's pixel.
uint32_t Pixel(const engine::Texture& picture, int x, int y) {
    // Rows follow one another at four bytes a pixel. In a picture 300 wide, pixel (150, 100)
    // starts at byte (100 * 300 + 150) * 4 = 120600.
    const uint8_t* p = picture.Pixels().data() + (static_cast<size_t>(y) * picture.Width() + x) * 4;
    // Red lands in the highest byte and alpha in the lowest, so opaque red reads 0xFF0000FF.
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

TEST(RenderedScreenCaptureTest, WritesWhatTheWorldShowsAtTheCameraReferenceSize) {
    test::TempFolder folder;
    engine::LogCapture log;
    engine::VirtualHost host;
    engine::World* current = &host.GetWorld();
    // Captures the variable by reference, so setting current to null further down is seen by the
    // next capture.
    app::RenderedScreenCapture capture([&] { return current; });
    auto& camera = current->CreateObject("Main Camera").AddComponent<engine::Camera>();
    camera.SetReferenceSize({300, 500});
    camera.SetBackgroundColor(engine::Color::White());
    engine::SceneObject& box = current->CreateObject("Red");
    // The origin is the centre and y points up. A box 250 high centred at 125 covers 0 to 250,
    // which is the top 250 rows of the picture.
    box.SetLocalPosition({0, 125});  // the upper half
    box.SetSize({300, 250});
    box.AddComponent<engine::Image>().SetColor({1, 0, 0, 1});

    const std::filesystem::path shot = folder / "image.png";
    ASSERT_TRUE(capture.CaptureTo(shot));
    std::string error;
    auto picture = engine::ImageDecoder::DecodeFile("shot", shot, error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->Width(), 300);
    EXPECT_EQ(picture->Height(), 500);
    // Picture rows count from the top, so row 100 lies in the red box and row 400 shows the
    // background.
    EXPECT_EQ(Pixel(*picture, 150, 100), 0xFF0000FFu);
    EXPECT_EQ(Pixel(*picture, 150, 400), 0xFFFFFFFFu);
    EXPECT_FALSE(std::filesystem::exists(folder / "image.png.part"));

    // The target folder does not exist and is not created: the capture returns false and logs one
    // error.
    EXPECT_FALSE(capture.CaptureTo(folder / "missing" / "image.png"));
    EXPECT_EQ(log.ErrorCount(), 1u);
    current = nullptr;  // between a driver's restarts
    EXPECT_FALSE(capture.CaptureTo(shot));
    EXPECT_EQ(log.ErrorCount(), 2u);
}

}  // namespace
