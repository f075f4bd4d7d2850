#include "app/headless/DriverStepRegistry.h"

namespace app {

DriverStepRegistry& DriverStepRegistry::App() {
    static DriverStepRegistry registry = [] {
        DriverStepRegistry made;
        RegisterAppDriverSteps(made);
        return made;
    }();
    return registry;
}

void DriverStepRegistry::Add(DriverStepDefinition definition) {
    std::string name = definition.name;
    steps_.insert_or_assign(std::move(name), std::move(definition));
}

const DriverStepDefinition* DriverStepRegistry::Find(const std::string& name) const {
    auto it = steps_.find(name);
    return it == steps_.end() ? nullptr : &it->second;
}

}  // namespace app
