/*
 * Checks how AssetLocation joins path pieces and builds full addresses from them. The first test
 * sets out the joining rule on bare pieces. The others show the same rule at work when the host
 * base and platform folder come first, in Root, and the caller's pieces follow, in Path.
 */
#include "game/core/AssetLocation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

using Scripts::AssetLocation;

namespace {

constexpr std::string_view Host = "https://assets.example.jp/objects/sorane";

struct JoinCase {
    std::vector<std::string_view> pieces;
    const char* expected;
};

// Join is called with a braced list, whose length is fixed where it is written, so each size needs
// its own call. The default branch passes exactly four pieces; a longer case needs a branch of its
// own.
std::string JoinAll(const std::vector<std::string_view>& p) {
    switch (p.size()) {
        case 0:
            return AssetLocation::Join({});
        case 1:
            return AssetLocation::Join({p[0]});
        case 2:
            return AssetLocation::Join({p[0], p[1]});
        case 3:
            return AssetLocation::Join({p[0], p[1], p[2]});
        default:
            return AssetLocation::Join({p[0], p[1], p[2], p[3]});
    }
}

TEST(AssetLocationJoin, PiecesFollowTheJoiningRule) {
    // A piece starting with "/" discards what came before: "a", "/b", "c" gives "/b" and then
    // "/b/c". A separator is added only where the left side does not already end in one, so "b//"
    // keeps both of its slashes. Empty pieces add nothing.
    const std::vector<JoinCase> cases = {
        {{}, ""},
        {{"a"}, "a"},
        {{"a", "b"}, "a/b"},
        {{"a/", "b"}, "a/b"},
        {{"", "a", "", "b"}, "a/b"},
        {{"a", "/b"}, "/b"},
        {{"a", "/b", "c"}, "/b/c"},
        {{"a", "b/", "c"}, "a/b/c"},
        {{"a", "b//", "c"}, "a/b//c"},
        {{"a\\b", "c"}, "a/b/c"},
        // Backslashes turn into "/" only at the end: a leading one does not replace.
        {{"a", "\\b"}, "a//b"},
        {{"Texture", "Tips", "tip_01.png"}, "Texture/Tips/tip_01.png"},
        {{"/"}, "/"},
        {{"/", "a"}, "/a"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(JoinAll(c.pieces), c.expected);
    }
}

TEST(AssetLocationRoot, HostBaseThenPlatformFolder) {
    EXPECT_EQ(AssetLocation(std::string(Host)).Root(),
              "https://assets.example.jp/objects/sorane/Android");
    EXPECT_EQ(AssetLocation(std::string(Host) + "/").Root(),
              "https://assets.example.jp/objects/sorane/Android");
    EXPECT_EQ(AssetLocation(std::string(Host), "iOS").Root(),
              "https://assets.example.jp/objects/sorane/iOS");
    // An empty platform folder leaves the base as it is, with no slash at the end.
    EXPECT_EQ(AssetLocation(std::string(Host), "").Root(), Host);
    // With no base the root is just the default folder, a relative path.
    EXPECT_EQ(AssetLocation().Root(), "Android");

    // The setters take effect on the next Root call, without building a new object.
    AssetLocation assets;
    assets.SetHostBase(std::string(Host));
    assets.SetPlatformFolder("WebGL");
    EXPECT_EQ(assets.Root(), "https://assets.example.jp/objects/sorane/WebGL");
}

TEST(AssetLocationPath, FullPathsOfTheGamesPictures) {
    const AssetLocation assets{std::string(Host)};
    const std::string root = "https://assets.example.jp/objects/sorane/Android";
    EXPECT_EQ(assets.Path({"Texture", "CharaAvater", "Body/body_01.png"}),
              root + "/Texture/CharaAvater/Body/body_01.png");
    EXPECT_EQ(assets.Path({"Texture", "SimpleAvater", "face.png"}),
              root + "/Texture/SimpleAvater/face.png");
    EXPECT_EQ(assets.Path({"Texture", "Tips", "Tip01"}), root + "/Texture/Tips/Tip01");
    EXPECT_EQ(assets.Path({"Texture", "CharaAvater", "Cloth", "Dress01.png"}),
              root + "/Texture/CharaAvater/Cloth/Dress01.png");
    // Database pictures: a two-level relative "Path", an empty one, and an absolute one.
    EXPECT_EQ(assets.Path({"Texture", "Database/Item01.png"}),
              root + "/Texture/Database/Item01.png");
    EXPECT_EQ(assets.Path({"Texture", ""}), root + "/Texture");
    // The leading "/" drops the host base and platform folder as well as "Texture", so the result
    // is no longer an address on the host.
    EXPECT_EQ(assets.Path({"Texture", "/Database/Item01.png"}), "/Database/Item01.png");
    EXPECT_EQ(assets.Path({"Texture", "Database\\Item01.png"}),
              root + "/Texture/Database/Item01.png");
}

}  // namespace
