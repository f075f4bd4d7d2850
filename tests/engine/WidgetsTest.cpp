// Widgets hold state for the hosts; these tests pin the rules a host or a script relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Log.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/Subscription.h"

using namespace engine;

namespace {

// Press reports by its result whether it went through, and the counter shows whether subscribers
// heard it. Both are checked, so a press that is refused but still published would fail.
TEST(Button, PressReachesSubscribersOnlyWhileInteractableActiveAndEnabled) {
    VirtualHost host;
    World& w = host.GetWorld();
    SceneObject& panel = w.CreateObject("Panel");
    SceneObject& obj = panel.CreateChild("BtnYes");
    Button& button = obj.AddComponent<Button>();
    int presses = 0;
    rx::Subscription sub = button.OnClick().Subscribe([&] { ++presses; });
    host.Step();

    EXPECT_TRUE(button.Press());
    EXPECT_EQ(presses, 1);

    // A way to block the button and the way to lift it again. Each undo must restore the button
    // fully, or the rows after it would be refused for the wrong reason.
    struct Refusal {
        const char* why;
        std::function<void()> make, undo;
    };
    // The group sits on the parent and is added after the button, so the button has to take
    // account of groups that appear above it later.
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    std::vector<Refusal> refusals = {
        {"own flag", [&] { button.SetInteractable(false); }, [&] { button.SetInteractable(true); }},
        {"group above", [&] { group.SetInteractable(false); },
         [&] { group.SetInteractable(true); }},
        {"inactive parent", [&] { panel.SetActive(false); }, [&] { panel.SetActive(true); }},
        {"component disabled", [&] { button.SetEnabled(false); }, [&] { button.SetEnabled(true); }},
    };
    for (const Refusal& r : refusals) {
        int before = presses;
        r.make();
        EXPECT_FALSE(button.Press()) << r.why;
        EXPECT_EQ(presses, before) << r.why;
        r.undo();
        EXPECT_TRUE(button.Press()) << r.why;
    }
    // One press at the start and one after each of the four undos; the refused ones add nothing.
    EXPECT_EQ(presses, 5);

    // A disabled group no longer locks its subtree.
    group.SetInteractable(false);
    // The group's own flag stays false; disabling the component is what takes it out of the check.
    group.SetEnabled(false);
    EXPECT_TRUE(button.IsInteractable());
}

TEST(Button, TargetGraphicDefaultsToTheGraphicOnItsObject) {
    VirtualHost host;
    SceneObject& obj = host.GetWorld().CreateObject("Btn");
    Image& image = obj.AddComponent<Image>();
    Button& button = obj.AddComponent<Button>();
    EXPECT_EQ(button.TargetGraphic().Get(), &image);
}

// One run of typing: each entry of typed is a separate Type call, and limit counts code points,
// not bytes, with 0 for no limit.
struct TypingCase {
    const char* name;
    size_t limit;
    std::vector<std::string> typed;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TypingCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class InputFieldTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(InputFieldTyping, KeepsWholeCodePointsWithinTheLimit) {
    const TypingCase& c = GetParam();
    VirtualHost host;
    InputField& field = host.GetWorld().CreateObject("Name").AddComponent<InputField>();
    field.SetCharacterLimit(c.limit);
    // Type returns true even when the limit cuts the text or leaves no room, as for the fourth
    // kana of KanaOneByOne. False is for input that is refused.
    for (const std::string& t : c.typed) ASSERT_TRUE(field.Type(t));
    EXPECT_EQ(field.Text(), c.expected);
}

// Twenty-one characters of three bytes each, 63 bytes in all, so substr(0, 60) is the first
// twenty.
const std::string kana21 = "あいうえおかきくけこさしすせそたちつてとな";

// The last case ends in the first two bytes of a three-byte sequence, which become one U+FFFD,
// written EF BF BD. The names become part of the test names, so they may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldTyping,
    ::testing::Values(TypingCase{"KanaPastLimitInOnePaste", 20, {kana21}, kana21.substr(0, 60)},
                      TypingCase{"KanaOneByOne", 3, {"さ", "く", "ら", "こ"}, "さくら"},
                      TypingCase{"MixedWidthsCutAfterAscii", 3, {"aあいう"}, "aあい"},
                      TypingCase{"FourByteCodePoint", 2, {"😀😀😀"}, "😀😀"},
                      TypingCase{"NoLimit", 0, {kana21, kana21}, kana21 + kana21},
                      TypingCase{"InvalidBytesReplaced", 0, {"a\xE3\x81"}, "a\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one field through its changes and ends with the full list of published texts. The
// placeholder shows only while the text is empty, and the label mirrors the text.
TEST(InputField, PublishesRealChangesOnlyAndBackspaceRemovesAWholeCharacter) {
    VirtualHost host;
    SceneObject& obj = host.GetWorld().CreateObject("Name");
    InputField& field = obj.AddComponent<InputField>();
    TextLabel& shown = obj.CreateChild("Text").AddComponent<TextLabel>();
    Image& placeholder = obj.CreateChild("Placeholder").AddComponent<Image>();
    field.SetTextComponent(shown);
    field.SetPlaceholder(placeholder);
    field.SetCharacterLimit(20);
    std::vector<std::string> seen;
    rx::Subscription sub =
        field.OnValueChanged().Subscribe([&](const std::string& t) { seen.push_back(t); });
    EXPECT_TRUE(placeholder.Enabled());

    field.Type(kana21);
    EXPECT_EQ(field.Text().size(), 60u);
    field.Type("ぬ");             // full: nothing changes
    field.SetText(field.Text());  // same text: nothing published
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(shown.Text(), field.Text());
    EXPECT_FALSE(placeholder.Enabled());

    field.Backspace();
    // Nineteen kana of three bytes remain; removing a single byte would have left 59 and a broken
    // character.
    EXPECT_EQ(field.Text(), kana21.substr(0, 57));
    field.SetCharacterLimit(2);  // a lower limit cuts what is there
    EXPECT_EQ(field.Text(), "あい");
    field.SetText("");
    EXPECT_TRUE(placeholder.Enabled());
    // Four changes, four entries: the cut paste, the backspace, the cut made by the lower limit,
    // and the clearing.
    EXPECT_EQ(seen,
              (std::vector<std::string>{kana21.substr(0, 60), kana21.substr(0, 57), "あい", ""}));
}

// The interactable flag guards Type and Backspace, which stand for the player, but not SetText.
TEST(InputField, PlayerInputIsRefusedWhenNotInteractableButTheProgramMaySetText) {
    VirtualHost host;
    InputField& field = host.GetWorld().CreateObject("Name").AddComponent<InputField>();
    field.SetInteractable(false);
    EXPECT_FALSE(field.Type("あ"));
    EXPECT_EQ(field.Text(), "");
    field.SetText("プレイヤー");
    EXPECT_FALSE(field.Backspace());
    EXPECT_EQ(field.Text(), "プレイヤー");
}

// A value is compared after clamping and rounding, so a call that ends on the same value publishes
// nothing. A change of range publishes too when it moves the value.
TEST(Slider, KeepsTheValueInRangeAndPublishesChangesOnly) {
    VirtualHost host;
    Slider& slider = host.GetWorld().CreateObject("Progress").AddComponent<Slider>();
    std::vector<float> seen;
    rx::Subscription sub = slider.OnValueChanged().Subscribe([&](float v) { seen.push_back(v); });
    slider.SetRange(0, 10);
    slider.SetValue(12);     // 10
    slider.SetValue(10.5f);  // still 10: nothing
    slider.SetWholeNumbers(true);
    slider.SetValue(4.4f);        // 4
    slider.SetValue(4.2f);        // 4: nothing
    slider.SetRange(5, 8);        // re-clamped: 5
    slider.SetRange(3, 1);        // reversed range is 1..3: 3
    slider.SetRange(0.2f, 0.8f);  // no whole number inside: the nearest end, 0.8
    EXPECT_EQ(seen, (std::vector<float>{10, 4, 5, 3, 0.8f}));
    slider.SetRange(0, 4);
    slider.SetValue(1);
    // (1 - 0) / (4 - 0), the place of the value within its range.
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.25f);
}

TEST(Sprite, RectangleMustLieInsideItsTexture) {
    auto tex = Texture::Create("Cloth/clothes000000", 1010, 2048);
    ASSERT_TRUE(tex);
    auto costume = Sprite::Create(tex, {0, 0, 1010, 2048}, {0, 0});
    ASSERT_TRUE(costume);
    EXPECT_EQ(costume->PixelSize(), (Vec2{1010, 2048}));
    // No pixels per unit were passed, and the default of 100 turns 1010 pixels into 10.1 units.
    EXPECT_FLOAT_EQ(costume->WorldSize().x, 10.1f);
    EXPECT_FLOAT_EQ(costume->WorldSize().y, 20.48f);

    struct Bad {
        Rect rect;
        Vec2 pivot;
        float ppu;
    };
    // Each row breaks a rule about the rectangle, the pivot or the scale. The NaN width matters
    // because every ordered comparison with NaN is false, so a test for width <= 0 alone would let
    // it through.
    const Bad bad[] = {
        {{0, 0, 1011, 2048}, {0.5f, 0.5f}, 100},  // one pixel too wide
        {{-1, 0, 10, 10}, {0.5f, 0.5f}, 100},    {{1000, 2040, 20, 20}, {0.5f, 0.5f}, 100},
        {{0, 0, 0, 10}, {0.5f, 0.5f}, 100},      {{0, 0, std::nanf(""), 10}, {0.5f, 0.5f}, 100},
        {{0, 0, 10, 10}, {1.5f, 0.5f}, 100},     {{0, 0, 10, 10}, {0.5f, 0.5f}, 0},
    };
    for (const Bad& b : bad) {
        LogCapture log;
        EXPECT_EQ(Sprite::Create(tex, b.rect, b.pivot, b.ppu), nullptr);
        EXPECT_EQ(log.ErrorCount(), 1u);
    }
    // One capture spans both calls below, hence the count of two.
    LogCapture log;
    EXPECT_EQ(Sprite::Create(nullptr, {0, 0, 1, 1}), nullptr);
    EXPECT_EQ(Texture::Create("Broken", 2, 2, std::vector<uint8_t>(15)), nullptr)
        << "RGBA8 needs 16 bytes";
    EXPECT_EQ(log.ErrorCount(), 2u);
}

}  // namespace
