#include "scenario/screens/LabelContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/ImageDecoder.h"

namespace {

namespace fs = std::filesystem;
using tests::LabelContrast;

const fs::path kTemplates = fs::path(NOVEL_SOURCE_DIR) / "data" / "templates";

// Decoded once per test; a sprite that does not load fails the test.
LabelContrast::SpriteLookup Sprites(
    std::map<std::string, std::shared_ptr<const engine::Texture>>& loaded) {
    return [&loaded](std::string_view sprite) {
        auto [it, fresh] = loaded.try_emplace(std::string(sprite));
        if (fresh) {
            std::string error;
            it->second = engine::ImageDecoder::DecodeFile(
                it->first, kTemplates / (std::string(sprite) + ".png"), error);
            EXPECT_TRUE(it->second) << error;
        }
        return it->second;
    };
}

// Every label of the templates in `folder` whose file name starts with one of `prefixes`
// reads at 4.5 : 1 at least, and one on a box (a button, a panel) on one flat colour (no
// gloss through the text). Returns the labels that sit on buttons or name boxes.
size_t ExpectReadable(const fs::path& folder, const std::vector<std::string>& prefixes) {
    std::map<std::string, std::shared_ptr<const engine::Texture>> loaded;
    const LabelContrast::SpriteLookup sprites = Sprites(loaded);
    size_t onButtons = 0;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json") continue;
        if (!prefixes.empty() &&
            std::none_of(prefixes.begin(), prefixes.end(),
                         [&](const std::string& p) { return name.starts_with(p); }))
            continue;
        ++files;
        std::ifstream in(entry.path());
        const nlohmann::json root = nlohmann::json::parse(in);
        for (const LabelContrast::Pair& p : LabelContrast::Measure(root, sprites)) {
            const std::string where = name + ": " + p.path + " on " + p.background;
            EXPECT_GE(p.worstRatio, 4.5) << where;
            const bool box = p.backgroundSize.x < 750 || p.backgroundSize.y < 1334;
            if (box) {
                EXPECT_TRUE(p.flat) << where << ": something runs through the text";
            }
            if (p.background.find("Button") != std::string::npos || p.path.ends_with("Name"))
                ++onButtons;
        }
    }
    EXPECT_GT(files, 0u) << folder;
    return onButtons;
}

// The stock scenario UI's templates: labels on buttons, boxes and the screens' pictures.
TEST(LabelContrast, StockTemplatesAreReadable) {
    // Title (5), config back, load back, gallery back, two download closes, the name box, the
    // choice button, the system dialog's button.
    EXPECT_GE(ExpectReadable(kTemplates / "Scenario", {}), 13u);
}

// The game's own dialogs: the generic one, the name entry and the specialised ones.
TEST(LabelContrast, GameDialogTemplatesAreReadable) {
    // Two buttons with a title and a sub-title each, in each of the seven dialogs.
    EXPECT_GE(ExpectReadable(kTemplates / "Prefabs", {"Dialog", "InputDialog"}), 28u);
}

// The game's screens and panels: title, start selection, mini-game, header, menu, loading
// and result screens, the profile card.
TEST(LabelContrast, GameScreenTemplatesAreReadable) {
    ExpectReadable(kTemplates / "Screens", {});
    ExpectReadable(kTemplates / "Presentation", {});
    EXPECT_GE(ExpectReadable(kTemplates / "Prefabs", {"Header", "MenuPanel", "SimpleProfileCard"}),
              6u);
    ExpectReadable(kTemplates / "Prefabs", {"CostumeItem", "DatabaseItem"});
    // The menu's chat log: its heading, and an entry's speaker, page and replay button.
    EXPECT_GE(ExpectReadable(kTemplates / "Prefabs", {"ChatLog"}), 1u);
    // The menu's debug panel and the title's native advert card.
    EXPECT_GE(ExpectReadable(kTemplates / "Prefabs", {"DebugMenu", "NativeAd"}), 4u);
}

// A collection's entry once unlocked: the released frame under the blue title the game gives it.
TEST(LabelContrast, UnlockedCollectionEntriesAreReadable) {
    std::map<std::string, std::shared_ptr<const engine::Texture>> loaded;
    for (const char* file : {"CostumeItem.json", "DatabaseItem.json"}) {
        std::ifstream in(kTemplates / "Prefabs" / file);
        nlohmann::json root = nlohmann::json::parse(in);
        for (auto& component : root["components"])
            if (component["type"] == "Image")
                component["fields"]["sprite"] = "Textures/Ui/CollectionFrameReleased";
        for (auto& child : root["children"])
            if (child["name"] == "Title")
                child["components"][0]["fields"]["color"] = "#00A8F7";  // 0, 0.66015625, 0.96875
        bool measured = false;
        for (const LabelContrast::Pair& p : LabelContrast::Measure(root, Sprites(loaded))) {
            if (!p.path.ends_with("/Title")) continue;
            measured = true;
            EXPECT_GE(p.worstRatio, 4.5) << file << ": " << p.path << " on " << p.background;
        }
        EXPECT_TRUE(measured) << file;
    }
}

// The small pop-ups: the calendar, the favorability panel, the part-time job board.
TEST(LabelContrast, PopupTemplatesAreReadable) {
    // The calendar's switch and close, the favorability panel's close.
    EXPECT_GE(
        ExpectReadable(kTemplates / "Prefabs", {"CalendarPanel", "FavorabilityPanel", "JobBoard"}),
        3u);
}

// What the check is for: white on the light pink with a gloss band across the text's middle
// fails on both counts; the deep rose with the gloss along the top edge passes.
TEST(LabelContrast, CatchesLowContrastAndAGlossThroughTheText) {
    auto sprite = [](uint32_t face, int glossTop, int glossBottom) {
        constexpr int w = 40, h = 20;
        std::vector<uint8_t> px(w * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &px[(y * w + x) * 4];
                const bool gloss = y >= glossTop && y < glossBottom;
                const uint8_t rgb[3] = {static_cast<uint8_t>(face >> 16),
                                        static_cast<uint8_t>(face >> 8),
                                        static_cast<uint8_t>(face)};
                for (int k = 0; k < 3; ++k)
                    p[k] =
                        gloss ? static_cast<uint8_t>(rgb[k] + (255 - rgb[k]) * 35 / 100) : rgb[k];
                p[3] = 255;
            }
        return engine::Texture::Create("Button", w, h, std::move(px));
    };
    const nlohmann::json button = nlohmann::json::parse(R"({
        "name": "Button", "size": [400, 100],
        "components": [{ "type": "Image", "fields": { "sprite": "Face", "color": "#FFFFFF" } }],
        "children": [{ "name": "Text", "size": [400, 100], "components": [{ "type": "TextLabel",
            "fields": { "text": "はじめから", "fontSize": 34, "alignment": "MiddleCenter",
                        "color": "#FFFFFF" } }] }]
    })");
    struct Case {
        const char* what;
        uint32_t face;
        int glossTop, glossBottom;  // sprite rows (of 20)
        bool readable, flat;
    } cases[] = {
        {"light pink, gloss through the middle", 0xF29BB5, 6, 10, false, false},
        {"deep rose, gloss along the top edge", 0xB8456B, 1, 3, true, true},
        {"deep rose, gloss through the middle", 0xB8456B, 6, 10, false, false},
    };
    for (const Case& c : cases) {
        auto texture = sprite(c.face, c.glossTop, c.glossBottom);
        auto pairs = LabelContrast::Measure(button, [&](std::string_view) { return texture; });
        ASSERT_EQ(pairs.size(), 1u) << c.what;
        EXPECT_EQ(pairs[0].worstRatio >= 4.5, c.readable) << c.what << ": " << pairs[0].worstRatio;
        EXPECT_EQ(pairs[0].flat, c.flat) << c.what;
    }
    // The ratio itself, as WCAG defines it.
    EXPECT_NEAR(LabelContrast::Ratio(engine::Color::White(), engine::Color::Black()), 21.0, 1e-9);
    EXPECT_NEAR(LabelContrast::Ratio(engine::Color::White(), LabelContrast::ParseColor("#F29BB5")),
                2.07, 0.01);
}

}  // namespace
