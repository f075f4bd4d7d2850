#pragma once
// Analytics events: a name and, optionally, text parameters.
//
//   services::Services::Events().LogEvent("tutorial_end");
//   services::Services::Events().LogEvent("gacha", {{"item", "Cloth01"}, {"cost", "300"}});
//
// Hosts install an implementation through services::Services. Not supported: user
// properties, numeric parameter types (values are sent as text).
#include <map>
#include <string>
#include <string_view>

namespace services {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name,
                          const std::map<std::string, std::string>& parameters) = 0;
};

}  // namespace services
