/*
 * Keeps step definitions by name and builds the two shared registries. BuiltIn() and App() fill
 * theirs through a Register function on the first call and return the same object afterwards;
 * DriverScript::Parse looks names up with Find and uses Names for its hint.
 */
#include "app/headless/DriverStepRegistry.h"

#include "app/headless/ExpectSteps.h"
#include "app/headless/InputSteps.h"
#include "app/headless/OutputSteps.h"
#include "app/headless/PointerSteps.h"
#include "app/headless/ReaderSteps.h"
#include "app/headless/ScreenSteps.h"
#include "app/headless/StorySteps.h"
#include "app/headless/TimeSteps.h"

namespace app {

DriverStepRegistry& DriverStepRegistry::App() {
    static DriverStepRegistry registry = [] {
        DriverStepRegistry made;
        RegisterAppDriverSteps(made);
        return made;
    }();
    return registry;
}

const DriverStepRegistry& DriverStepRegistry::BuiltIn() {
    static const DriverStepRegistry registry = [] {
        DriverStepRegistry made;
        RegisterBuiltInDriverSteps(made);
        return made;
    }();
    return registry;
}

// The name is copied first because the definition is moved into the map. Adding a name again
// assigns over the entry in place, so pointers from Find stay valid but then show the new
// definition.
void DriverStepRegistry::Add(DriverStepDefinition definition) {
    std::string name = definition.name;
    steps_.insert_or_assign(std::move(name), std::move(definition));
}

const DriverStepDefinition* DriverStepRegistry::Find(const std::string& name) const {
    auto it = steps_.find(name);
    return it == steps_.end() ? nullptr : &it->second;
}

// The views point at the map's keys, so they last as long as the entries do.
std::vector<std::string_view> DriverStepRegistry::Names() const {
    std::vector<std::string_view> names;
    names.reserve(steps_.size());
    for (const auto& [name, definition] : steps_) names.push_back(name);
    return names;
}

void RegisterBuiltInDriverSteps(DriverStepRegistry& registry) {
    TimeSteps::Register(registry);
    InputSteps::Register(registry);
    ReaderSteps::Register(registry);
    PointerSteps::Register(registry);
    StorySteps::Register(registry);
    ScreenSteps::Register(registry);
    ExpectSteps::Register(registry);
    OutputSteps::Register(registry);
}

}  // namespace app
