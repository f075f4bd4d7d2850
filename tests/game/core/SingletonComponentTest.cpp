/*
 * Checks how a singleton component settles which instance counts, using a small derived class in a
 * named namespace. One test loads a second scene holding a duplicate, the other asks for the
 * instance before one exists and after it is destroyed. Errors are read from a log capture, so
 * their number matters as well as their text.
 */
#include "game/core/SingletonComponent.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"

namespace Others {
class Manager : public Scripts::SingletonComponent<Manager> {
public:
    int awakes = 0;

protected:
    void Awake() override {
        SingletonComponent::Awake();
        ++awakes;
    }
};
}  // namespace Others

namespace {

using engine::Handle;
using engine::SceneObject;
using Others::Manager;

TEST(SingletonComponent, SecondSceneKeepsTheFirstInstance) {
    engine::VirtualHost host;
    engine::World& w = host.GetWorld();
    engine::LogCapture log;
    SceneObject& first = w.CreateObject("GameManager", &w.CreateScene("Title"));
    Manager& original = first.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &original);
    EXPECT_EQ(log.ErrorCount(), 0u);

    w.UnloadAllScenes();
    SceneObject& second = w.CreateObject("GameManager2", &w.CreateScene("Main"));
    // The duplicate is held by handle because the component is gone after the next frame; a plain
    // reference would dangle, while the handle turns false.
    Handle<Manager> duplicate(second.AddComponent<Manager>());
    host.Step();

    EXPECT_FALSE(duplicate) << "the duplicate component is removed";
    EXPECT_NE(w.FindObject("GameManager2"), nullptr) << "its scene object stays";
    EXPECT_EQ(Manager::Instance(), &original) << "the first survives the scene load";
    ASSERT_EQ(log.ErrorCount(), 1u);
    // The message ends with the name of the object holding the first instance, not the
    // duplicate's.
    EXPECT_EQ(log.Errors()[0],
              std::string("Others::Manager") + Manager::DuplicateText + "GameManager です.");
}

TEST(SingletonComponent, MissingInstanceLogsOnEveryAccessAndIsFoundLater) {
    engine::VirtualHost host;
    engine::World& w = host.GetWorld();
    engine::LogCapture log;
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance(), nullptr);
    // Two failed lookups give two lines, so a miss is not reported just once.
    ASSERT_EQ(log.ErrorCount(), 2u);
    EXPECT_EQ(log.Errors()[0], std::string("Others::Manager") + Manager::MissingText);

    Manager& m = w.CreateObject("Late").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &m);
    w.Destroy(m.Owner());
    host.Step();
    EXPECT_EQ(Manager::Instance(), nullptr) << "a destroyed instance counts as none";
}

}  // namespace
