/*
 * Checks which folder is used for saved data, when it is created and what happens if it cannot be.
 * The folder comes from a path set by the host or else from environment variables, both of which
 * are shared by the whole process, so each test holds a guard that restores them at its end.
 */
#include "platform/engine/PersistentData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

// Sets environment variables for one test and puts back what was there.
class EnvGuard {
public:
    ~EnvGuard() {
        // Undone in reverse, so a variable set twice ends up with its first saved value, the one
        // from before the test.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first, it->second);
        PersistentData::SetPath({});
    }
    void Set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, because setenv may invalidate the pointer
        // getenv returned. No value means the variable was unset, which is kept apart from set but
        // empty.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        Apply(name, value);
    }

private:
    static void Apply(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(PersistentData, DefaultFollowsXdgAndIgnoresEmptyOrRelativeValues) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/srv/data", "/srv/data/novel"},
        {std::nullopt, "/home/player/.local/share/novel"},
        {"", "/home/player/.local/share/novel"},
        {"relative/data", "/home/player/.local/share/novel"},
        {"./data", "/home/player/.local/share/novel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("<unset>"));
        // Made anew for each case, so one case's variables are restored before the next begins.
        EnvGuard env;
        env.Set("HOME", "/home/player");
        env.Set("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(PersistentData::DefaultPath(), std::filesystem::path(c.expected));
    }
}

TEST(PersistentData, FolderIsCreatedOnFirstUseAndHoldsTheDatabase) {
    test::TempFolder dir;
    // Declared after the temporary folder and so destroyed first: the path is reset before the
    // folder goes away.
    EnvGuard env;
    env.Set("XDG_DATA_HOME", dir.Path().string());
    EXPECT_FALSE(std::filesystem::exists(dir / "novel"));
    // Asking for the database path is what creates the folder; setting the variable alone did not.
    EXPECT_EQ(PersistentData::DatabasePath(), dir / "novel" / "novel.db");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "novel"));

    // The host's folder wins over the default, nested folders included.
    PersistentData::SetPath(dir / "files" / "app");
    EXPECT_EQ(PersistentData::Path(), dir / "files" / "app");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "files" / "app"));
    PersistentData::SetPath({});
    EXPECT_EQ(PersistentData::Path(), dir / "novel");
}

TEST(PersistentData, FolderThatCannotBeMadeIsReportedOnceAndStillGiven) {
    test::TempFolder dir;
    EnvGuard env;
    // The temporary stream closes at the end of the statement, leaving a plain file where the next
    // path needs a folder, so creating that folder must fail.
    std::ofstream(dir / "a-file") << "x";
    PersistentData::SetPath(dir / "a-file" / "data");
    LogCapture log;
    EXPECT_EQ(PersistentData::Path(), dir / "a-file" / "data");
    EXPECT_EQ(PersistentData::DatabasePath(), dir / "a-file" / "data" / "novel.db");
    // Two calls met the same failure, but only one error is logged.
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.Contains((dir / "a-file" / "data").string()));
}
