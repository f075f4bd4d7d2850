/*
 * Checks which asset paths the policy lets through and in what form. Each test runs a table of
 * paths through Check, which gives either a target or nothing and an error text. Remote targets
 * carry a normalised URL below the configured host and folder; local ones carry a real file below
 * the data folder. The paths that are refused mostly look close to an allowed one, so that a plain
 * prefix comparison would not be enough.
 */
#include "platform/scenario/assets/AssetPathPolicy.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/TempFolder.h"

using scenario::AssetPathPolicy;

TEST(AssetPathPolicy, RemotePathsStayBelowTheAssetHost) {
    // The base has capitals in the host and spells out port 443, the default for https. The
    // accepted URLs come out in lower case and without the port, so both sides are normalised
    // before they are compared.
    const AssetPathPolicy policy("https://Assets.example.jp:443/objects/sorane", {});
    struct Case {
        const char* path;
        const char* normalised;  // null: refused
    };
    // In the second case the doubled slash and the "." segment vanish while the query stays. Among
    // the refused ones, soraneX shares the text of the base but not its folder, and in the "@"
    // case the real host is what follows the sign.
    const Case cases[] = {
        {"https://assets.example.jp/objects/sorane/Android/a.png",
         "https://assets.example.jp/objects/sorane/Android/a.png"},
        {"HTTPS://ASSETS.example.jp/objects/sorane/Android//Texture/./b.png?v=2",
         "https://assets.example.jp/objects/sorane/Android/Texture/b.png?v=2"},
        {"https://assets.example.jp:443/objects/sorane/x/../y.png",
         "https://assets.example.jp/objects/sorane/y.png"},
        {"https://assets.example.jp/objects/sorane/../secret.png", nullptr},
        {"https://assets.example.jp/objects/sorane/%2e%2E/secret.png", nullptr},
        {"https://assets.example.jp/objects/sorane/a%2F..%2F..%2Fb", nullptr},
        {"https://assets.example.jp/objects/soraneX/a.png", nullptr},
        {"https://assets.example.jp/objects/sorane", nullptr},
        {"https://assets.example.jp/Texture/a.png", nullptr},
        {"https://assets.example.jp:8443/objects/sorane/a.png", nullptr},
        {"https://other.example.jp/objects/sorane/a.png", nullptr},
        {"https://assets.example.jp@evil.example/objects/sorane/a.png", nullptr},
        {"http://assets.example.jp/objects/sorane/a.png", nullptr},
        {"ftp://assets.example.jp/objects/sorane/a.png", nullptr},
        {"/Texture/a.png", nullptr},
        {"Texture/a.png", nullptr},
        {"https://assets.example.jp/objects/sorane/a b.png", nullptr},
        {"https://assets.example.jp/objects/sorane/a.png#top", nullptr},
        {"https://assets.example.jp/objects/sorane/a%zz.png", nullptr},
        {"https://assets.example.jp/objects/sorane/a%00.png", nullptr},
    };
    for (const auto& c : cases) {
        std::string error;
        auto target = policy.Check(c.path, error);
        if (c.normalised) {
            ASSERT_TRUE(target) << c.path << ": " << error;
            EXPECT_EQ(target->kind, AssetPathPolicy::Kind::Remote);
            EXPECT_EQ(target->url, c.normalised);
        } else {
            EXPECT_FALSE(target) << c.path << " was allowed as " << target->url;
            // A refusal has to quote the path as the caller wrote it, not a normalised form.
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
        }
    }
}

TEST(AssetPathPolicy, FileUrlsOnlyBelowTheDataFolderAfterLinksAreFollowed) {
    test::TempFolder temp;
    const auto data = temp / "data";
    std::filesystem::create_directories(data / "assets");
    std::ofstream(data / "assets/a.png") << "x";
    std::ofstream(temp / "secret.txt") << "x";
    // By its name the link lies below the data folder, but its target does not, so it can only be
    // refused once links are resolved.
    std::filesystem::create_symlink(temp / "secret.txt", data / "assets/link.txt");
    const AssetPathPolicy policy("https://assets.example.jp/objects/sorane", data);
    const std::string root = "file://" + data.generic_string();

    struct Case {
        std::string path;
        bool allowed;
    };
    // The four allowed spellings all lead to the same a.png; %61 is the letter a.
    const Case cases[] = {
        {root + "/assets/a.png", true},
        {"file://localhost" + data.generic_string() + "/assets/a.png", true},
        {root + "/assets/../assets/a.png", true},
        {root + "/assets/%61.png", true},
        {root + "/../secret.txt", false},
        {root + "/assets/%2e%2e/%2e%2e/secret.txt", false},
        {root + "/assets/link.txt", false},
        {root, false},
        {"file://" + temp.Path().generic_string() + "/secret.txt", false},
        {"file://otherhost" + data.generic_string() + "/assets/a.png", false},
        {"file:assets/a.png", false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto target = policy.Check(c.path, error);
        EXPECT_EQ(target.has_value(), c.allowed) << c.path << ": " << error;
        if (target) {
            EXPECT_EQ(target->kind, AssetPathPolicy::Kind::Local);
            // Both sides are canonical, so the comparison still holds if the temporary folder is
            // itself reached through a link.
            EXPECT_EQ(target->localFile, std::filesystem::canonical(data / "assets/a.png"));
        }
    }
    // The path is the first allowed one from the table, so the missing data folder is the only
    // reason left to refuse it.
    std::string error;
    EXPECT_FALSE(AssetPathPolicy("https://assets.example.jp/objects/sorane", {})
                     .Check(root + "/assets/a.png", error))
        << "no data folder, no file URLs";
}
