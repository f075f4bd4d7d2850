/*
 * Sets up a chapter loader component on a new object and fills in its engine, screens and chapter
 * lists, so a test can start from one call.
 */
#pragma once
// A chapter loader on its own object, pointed at the test's engine and screens.
#include <string>
#include <vector>

#include "game/chapters/ChapterLoader.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace test {

// Members left null are passed on to the loader as null.
struct LoaderScreens {
    scenario::ScenarioEngine* engine = nullptr;
    scenario::MainGameScreen* mainGame = nullptr;
    scenario::DownloadWaitScreen* wait = nullptr;
};

// Loader may be a subclass, as long as it has the fields set here.
template <class Loader>
Loader& AddChapterLoader(engine::World& world, const LoaderScreens& screens,
                         std::vector<std::string> urls, std::vector<std::string> labels) {
    auto& loader = world.CreateObject("Loader").AddComponent<Loader>();
    loader.engine = screens.engine;
    loader.mainGame = screens.mainGame;
    loader.loadWait = screens.wait;
    loader.chapterUrlList = std::move(urls);
    loader.startLabel = std::move(labels);
    return loader;
}

}  // namespace test
