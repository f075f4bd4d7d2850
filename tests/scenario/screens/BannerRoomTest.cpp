// The advert banner covers the bottom of every screen: no button of the shipped templates may
// lie under it, where the player cannot press it (the quick bar once did). Positions are read
// from the templates as authored: relative to the parent's centre, y up, the reference screen
// centred on its root; rows a list makes at run time are not in the templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/DesktopAdClient.h"

namespace {

namespace fs = std::filesystem;

constexpr float kScreenHeight = 1334.0f;

bool HasComponent(const nlohmann::json& node, std::string_view type) {
    if (!node.contains("components")) return false;
    for (const auto& c : node["components"])
        if (c.value("type", "") == type) return true;
    return false;
}

float At(const nlohmann::json& node, const char* key, int i, float fallback) {
    if (!node.contains(key) || !node[key].is_array() || node[key].size() <= size_t(i))
        return fallback;
    return node[key][i].get<float>();
}

// Buttons whose bottom edge is below `limit`, as "path: bottom".
void Walk(const nlohmann::json& node, float parentY, const std::string& path, float limit,
          std::vector<std::string>& under) {
    const std::string here = path + "/" + node.value("name", "?");
    const float y = parentY + At(node, "position", 1, 0);
    const float height = At(node, "size", 1, 0);
    const float bottom = y - height * At(node, "pivot", 1, 0.5f);
    // A tap-anywhere surface (a full-screen still, a shade) is reachable above the banner.
    if (HasComponent(node, "Button") && height < kScreenHeight / 2 && bottom < limit)
        under.push_back(here + ": bottom at " + std::to_string(static_cast<int>(bottom)));
    if (node.contains("children"))
        for (const auto& child : node["children"]) Walk(child, y, here, limit, under);
}

TEST(BannerRoom, NoButtonOfTheTemplatesLiesUnderTheBanner) {
    const float bannerTop = -kScreenHeight / 2 + services::DesktopAdClient::kBannerHeight;
    const fs::path templates = fs::path(NOVEL_SOURCE_DIR) / "data" / "templates";
    std::vector<std::string> under;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(templates)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json root = nlohmann::json::parse(in);
        if (!root.contains("name")) continue;  // an animator controller, not a widget tree
        ++files;
        Walk(root, 0, fs::relative(entry.path(), templates).string(), bannerTop, under);
    }
    EXPECT_GT(files, 5u);
    for (const std::string& u : under) ADD_FAILURE() << u;
}

// What the walk is for: a bar at the foot of the screen fails, the same bar lifted passes,
// and a full-screen tap surface is allowed.
TEST(BannerRoom, TheWalkFindsAButtonUnderTheBanner) {
    const nlohmann::json screen = nlohmann::json::parse(R"({
        "name": "Screen", "size": [750, 1334], "children": [
          { "name": "Low", "position": [0, -616], "size": [740, 72],
            "components": [{ "type": "Button" }] },
          { "name": "Lifted", "position": [0, -531], "size": [740, 60],
            "components": [{ "type": "Button" }] },
          { "name": "Panel", "position": [0, -500], "children": [
            { "name": "Inner", "position": [0, -80], "size": [100, 40],
              "components": [{ "type": "Button" }] } ] },
          { "name": "Shade", "size": [750, 1334], "components": [{ "type": "Button" }] }
        ]
    })");
    std::vector<std::string> under;
    Walk(screen, 0, "", -567, under);
    ASSERT_EQ(under.size(), 2u);
    EXPECT_NE(under[0].find("/Screen/Low"), std::string::npos);
    EXPECT_NE(under[1].find("/Screen/Panel/Inner"), std::string::npos) << "positions add up";
}

}  // namespace
