/*
 * Exercises the per-World store that holds one value for each type. Get makes a value on first
 * use, Find only looks, and an Installed puts another value in front until its scope ends.
 * Installs must therefore end in reverse order and before their World does, and breaking either
 * rule aborts with a message saying what to do.
 */
#include "platform/engine/WorldContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/World.h"

namespace {

struct Counter {
    int value = 0;
};

TEST(WorldContext, InstallsNestAndPutBackWhatWasThere) {
    engine::World world;
    engine::WorldContext& context = world.Context();
    EXPECT_EQ(context.Find<Counter>(), nullptr);
    Counter& made = context.Get<Counter>();
    EXPECT_EQ(&context.Get<Counter>(), &made) << "made once";
    Counter outer, inner;
    {
        engine::Installed<Counter> first(world, outer);
        EXPECT_EQ(context.Find<Counter>(), &outer);
        {
            // This install owns its Counter, while the one above only refers to outer.
            engine::Installed<Counter> second(world, std::make_unique<Counter>(Counter{7}));
            EXPECT_EQ(context.Find<Counter>()->value, 7);
        }
        EXPECT_EQ(context.Find<Counter>(), &outer);
    }
    EXPECT_EQ(context.Find<Counter>(), &made) << "the owned value came back";
    EXPECT_EQ(context.Find<std::string>(), nullptr) << "another type, another slot";
}

TEST(WorldContextDeathTest, WrongNestingAndOutlivingTheWorldAbortNamingTheFix) {
    // Runs each death test in a freshly started process, which matters when other threads may
    // exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::World world;
            Counter x;
            Counter y;
            auto first = std::make_unique<engine::Installed<Counter>>(world, x);
            engine::Installed<Counter> second(world, y);
            first.reset();
        },
        "end installs in the reverse order");
    EXPECT_DEATH(
        {
            Counter x;
            auto world = std::make_unique<engine::World>();
            engine::Installed<Counter> installed(*world, x);
            world.reset();
        },
        "end the install first");
}

// Worlds nest like installs: the newest has to go first.
TEST(WorldDeathTest, WorldsDestroyedOutOfOrderAbortNamingTheFix) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto first = std::make_unique<engine::World>();
            engine::World second;
            first.reset();
        },
        "destroy Worlds in the reverse order");
}

}  // namespace
