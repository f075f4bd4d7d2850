/*
 * Tests how Resources turns files under a root folder into templates and textures. The fixture
 * writes files into a temporary folder and loads them through a Resources bound to a VirtualHost's
 * World. Synchronous loads return an object or null at once. Asynchronous ones return an
 * observable whose result arrives as the host steps frames, so those tests subscribe a Recorder
 * and step until it has heard. A LogCapture made just before a load counts its errors, which shows
 * whether a failure was reported once or repeated.
 */
#include "platform/engine/Resources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/TemplateTestTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using TemplatePtr = Resources::TemplatePtr;

constexpr const char* kDialog = R"({"name": "Dialog", "components": [{"type": "Panel"}]})";

// A 2 × 1 RGBA picture: opaque red, then half-transparent blue.
const std::vector<uint8_t> kTwoPixelPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() { test::RegisterTestTypes(registry); }

    void Write(const std::string& relative, const std::string& text) {
        // An ofstream does not create missing folders, so the parents come first. Binary mode
        // keeps picture bytes unchanged, and the temporary stream closes at the end of its
        // statement, so the file is complete on return.
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }

    // The loader is a real thread: run frames until `done`, giving it ample wall time.
    void StepUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            host.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // ASSERT_TRUE leaves only this helper, not the test that called it, so callers still check
        // the number of deliveries before they index them.
        ASSERT_TRUE(done()) << "the load never finished";
    }

    // Records each delivery with the frame step and frame it came in.
    struct Recorder {
        struct Delivery {
            int step;
            int64_t frame;
            TemplatePtr result;
        };
        std::vector<Delivery> deliveries;
        int completions = 0;
    };
    // The callbacks hold r by reference, so the Recorder must outlive the deliveries; the tests
    // declare it before the Subscription.
    rx::Subscription Record(rx::Observable<TemplatePtr> load, Recorder& r) {
        return load.Subscribe(
            [&](const TemplatePtr& t) {
                r.deliveries.push_back(
                    {static_cast<int>(world.CurrentStep()), world.Clock().frame, t});
            },
            nullptr, [&r] { ++r.completions; });
    }

    ::test::TempFolder folder;
    // Members are built in this order and destroyed in reverse: root is derived from folder, and
    // resources goes before the World and registry it was given.
    fs::path root = folder / "templates";
    ComponentRegistry registry;
    VirtualHost host;
    World& world = host.GetWorld();
    Resources resources{root, world, registry};
};

TEST_F(ResourcesTest, LoadIsCachedPerPathFailuresIncluded) {
    Write("Prefabs/Dialog.json", kDialog);
    TemplatePtr dialog = resources.Load("Prefabs/Dialog");
    ASSERT_TRUE(dialog);
    // Equal pointers show that the second call returned the cached template, not a fresh parse.
    EXPECT_EQ(resources.Load("Prefabs/Dialog"), dialog);

    LogCapture log;
    EXPECT_EQ(resources.Load("Prefabs/Missing"), nullptr);
    ASSERT_EQ(log.ErrorCount(), 1u);
    EXPECT_EQ(log.Errors()[0], "templates/Prefabs/Missing.json: no such file");
    // A valid file now exists, yet the path still yields null without a second error.
    Write("Prefabs/Missing.json", R"({"name": "Missing"})");
    EXPECT_EQ(resources.Load("Prefabs/Missing"), nullptr) << "the failure is cached";
    EXPECT_EQ(log.ErrorCount(), 1u);
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderAreRefused) {
    // A real file sits outside the root, so null for the paths that reach it cannot be put down to
    // a missing file.
    std::ofstream(folder / "outside.json") << R"({"name": "outside"})";
    fs::create_directories(root);
    // Escape lies inside the root but links back to its parent. "Escape/outside" has no ".." in it
    // and still resolves to outside.json, so a check of the path's text alone would let it
    // through.
    fs::create_directory_symlink(folder.Path(), root / "Escape");
    for (const char* path : {"../outside", "Prefabs/../../outside", "/etc/passwd",
                             "Prefabs\\Dialog", "", "Prefabs//Dialog", "Escape/outside"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(resources.Load(path), nullptr);
        ASSERT_EQ(log.ErrorCount(), 1u);
        EXPECT_NE(log.Errors()[0].find("Resources: refused"), std::string::npos) << log.Errors()[0];
    }

    LogCapture log;
    Recorder r;
    rx::Subscription s = Record(resources.LoadAsync("../secret"), r);
    // The refusal is logged during the call, but the null result still waits for the next frame.
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(r.deliveries.empty());
    host.Step();
    ASSERT_EQ(r.deliveries.size(), 1u);
    EXPECT_EQ(r.deliveries[0].result, nullptr);
}

TEST_F(ResourcesTest, AsyncLoadDeliversOnceAtStepTwoOfALaterFrame) {
    Write("Prefabs/Dialog.json", kDialog);
    host.Step();
    int64_t calledAt = world.Clock().frame;
    Recorder first;
    rx::Subscription s1 = Record(resources.LoadAsync("Prefabs/Dialog"), first);
    EXPECT_TRUE(first.deliveries.empty()) << "never during LoadAsync or Subscribe";
    StepUntil([&] { return !first.deliveries.empty(); });
    // Three extra frames give a wrong second delivery the chance to show.
    host.Step(3);
    ASSERT_EQ(first.deliveries.size(), 1u);
    EXPECT_EQ(first.completions, 1);
    EXPECT_EQ(first.deliveries[0].step, 2);
    EXPECT_GT(first.deliveries[0].frame, calledAt);
    ASSERT_TRUE(first.deliveries[0].result);
    EXPECT_EQ(resources.Load("Prefabs/Dialog"), first.deliveries[0].result) << "cached by the load";

    // Already loaded: still answered from the queue, not inside Subscribe.
    Recorder late;
    rx::Subscription s2 = Record(resources.LoadAsync("Prefabs/Dialog"), late);
    EXPECT_TRUE(late.deliveries.empty());
    // The template is cached, so a single Step must be enough: a call made in frame n is answered
    // in frame n + 1, again at step 2.
    int64_t lateAt = world.Clock().frame;
    host.Step();
    ASSERT_EQ(late.deliveries.size(), 1u);
    EXPECT_EQ(late.deliveries[0].step, 2);
    EXPECT_EQ(late.deliveries[0].frame, lateAt + 1);
    EXPECT_EQ(late.deliveries[0].result, first.deliveries[0].result);
}

TEST_F(ResourcesTest, ConcurrentLoadsShareOneReadAndDisposedSubscribersHearNothing) {
    Write("Prefabs/Broken.json", R"({"name": "Broken", "components": [{"type": "Nope"}]})");
    LogCapture log;
    Recorder a, b, gone;
    // All three calls come before a frame runs, so they overlap on one path. The single error
    // counted below shows that they shared one read and parse.
    rx::Subscription sa = Record(resources.LoadAsync("Prefabs/Broken"), a);
    rx::Subscription sg = Record(resources.LoadAsync("Prefabs/Broken"), gone);
    rx::Subscription sb = Record(resources.LoadAsync("Prefabs/Broken"), b);
    sg.Dispose();
    StepUntil([&] { return !a.deliveries.empty() && !b.deliveries.empty(); });
    // Only a and b were waited for; two more frames would expose a late delivery to the disposed
    // subscriber or a repeated one.
    host.Step(2);
    for (Recorder* r : {&a, &b}) {
        ASSERT_EQ(r->deliveries.size(), 1u);
        EXPECT_EQ(r->deliveries[0].result, nullptr);
        EXPECT_EQ(r->completions, 1);
    }
    EXPECT_TRUE(gone.deliveries.empty());
    EXPECT_EQ(gone.completions, 0);
    EXPECT_EQ(log.ErrorCount(), 1u);
    // The asynchronous failure is in the cache that Load uses too: it answers null and adds no
    // error.
    EXPECT_EQ(resources.Load("Prefabs/Broken"), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1u);
}

TEST_F(ResourcesTest, DestroyedWhileLoadingDeliversNone) {
    Write("Prefabs/Dialog.json", kDialog);
    // A second Resources over the same root, so that it can be destroyed while the fixture's own
    // stays alive.
    auto own = std::make_unique<Resources>(root, world, registry);
    Recorder r;
    rx::Subscription s = Record(own->LoadAsync("Prefabs/Dialog"), r);
    // No frame has run since the call. The file is valid, so the null below comes from the
    // destruction; the subscriber still gets one answer and one completion instead of waiting
    // forever.
    own.reset();
    host.Step(2);
    ASSERT_EQ(r.deliveries.size(), 1u);
    EXPECT_EQ(r.deliveries[0].result, nullptr);
    EXPECT_EQ(r.completions, 1);
}

TEST_F(ResourcesTest, PicturesDecodeToRgbaAndBadOnesLoadAsNone) {
    Write("Bg/Dot.png", std::string(kTwoPixelPng.begin(), kTwoPixelPng.end()));
    auto dot = resources.LoadTexture("Bg/Dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->Width(), 2);
    EXPECT_EQ(dot->Height(), 1);
    // PixelAt packs red into the highest byte and alpha into the lowest: opaque red is FF 00 00
    // FF, and blue with alpha 0x80 (128 of 255) is 00 00 FF 80.
    EXPECT_EQ(dot->PixelAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(dot->PixelAt(1, 0), 0x0000FF80u);
    EXPECT_EQ(resources.LoadTexture("Bg/Dot"), dot);
    // The extension may be given or left out, and either form finds the file.
    EXPECT_TRUE(resources.LoadTexture("Bg/Dot.png"));

    std::string huge(kTwoPixelPng.begin(), kTwoPixelPng.end());
    // A PNG keeps its width in bytes 16 to 19 and its height in 20 to 23, high byte first. The
    // upper two bytes of each are already zero here, and 0x1388 is 5000.
    huge[18] = 0x13, huge[19] = char(0x88);  // 5000 × 5000, said by the header alone
    huge[22] = 0x13, huge[23] = char(0x88);
    Write("Bg/Huge.png", huge);
    Write("Bg/Junk.png", "not a picture");
    struct Case {
        const char* path;
        const char* expected;
    };
    for (const Case& c :
         {Case{"Bg/Junk", "templates/Bg/Junk.png: is not a readable PNG or JPEG picture"},
          Case{"Bg/Huge", "templates/Bg/Huge.png: is 5000 x 5000 pixels"},
          Case{"Bg/None", "templates/Bg/None: no such picture (.png, .jpg or .jpeg)"},
          Case{"../Bg/Dot", "Resources: refused '../Bg/Dot'"}}) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(resources.LoadTexture(c.path), nullptr);
        // The repeated call must add no error, so one entry after two calls shows that unreadable,
        // oversized, missing and refused paths are all remembered.
        EXPECT_EQ(resources.LoadTexture(c.path), nullptr);
        ASSERT_EQ(log.ErrorCount(), 1u);
        EXPECT_NE(log.Errors()[0].find(c.expected), std::string::npos) << log.Errors()[0];
    }
}

}  // namespace
