#pragma once
// A custom-command manager that builds one command class for the rows of one name, appended
// at boot as the game's managers append theirs.
//
//   struct Stamp : scenario::ScenarioCommand { ... };   // constructible from a CommandRow
//   world.CreateObject("Commands").AddComponent<test::CommandManagerFor<Stamp>>("Stamp");
#include <memory>
#include <string>

#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/commands/CustomCommandManagerBase.h"

namespace test {

template <class Command>
class CommandManagerFor : public scenario::CustomCommandManagerBase {
public:
    explicit CommandManagerFor(std::string name) : name_(std::move(name)) {}

    void OnBootInit() override {
        scenario::CommandParser::AppendCustomCommandFactory(
            *this, [name = name_](const std::string& id, const scenario::CommandRow& row,
                                  const scenario::SettingSheets&,
                                  std::unique_ptr<scenario::ScenarioCommand>& command) {
                if (id == name) command = std::make_unique<Command>(row);
            });
    }

private:
    std::string name_;
};

}  // namespace test
