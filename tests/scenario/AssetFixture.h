#pragma once
// A test's own asset world: a temp folder, a local HTTPS host, a virtual host whose frames
// drain the main-thread queue, a database file and the settings that tie them together.
// Managers are made per test (MakeManager), so a test can drop one and open a new one over
// the same cache, as a restart would.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/RealTimeSteps.h"
#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "scenario/AssetTestHost.h"

namespace test {

class AssetFixture : public ::testing::Test {
protected:
    static constexpr const char* kBase = "/objects/sorane";

    AssetFixture() : host(temp.Path()) {
        std::filesystem::create_directories(temp / "data");
        settings.assetHost = host.Origin() + kBase;
        settings.dataFolder = temp / "data";
        settings.cacheFolder = temp / "cache";
        settings.transfer.caBundle = host.CaBundle();
    }

    std::string Path(const std::string& name) const {
        return std::string(kBase) + "/Android/" + name;
    }
    std::string Url(const std::string& name) const { return host.Url(Path(name)); }

    std::unique_ptr<scenario::AssetFileManager> MakeManager() {
        return std::make_unique<scenario::AssetFileManager>(world.GetWorld(), *db, settings);
    }
    // A restart: the database is closed and opened again too.
    void ReopenDatabase() {
        db.reset();
        db = std::make_unique<engine::Database>(temp / "novel.db");
    }

    // Runs frames (with a short real sleep, since workers run in real time) until `done`;
    // false when it has not happened within `seconds` of real time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30.0) {
        return test::StepUntilReal(world, done, seconds);
    }

    TempFolder temp;
    AssetTestHost host;
    engine::VirtualHost world;
    std::unique_ptr<engine::Database> db = std::make_unique<engine::Database>(temp / "novel.db");
    scenario::AssetFileSettings settings;
};

}  // namespace test
