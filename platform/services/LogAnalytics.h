#pragma once
// The analytics of a host that sends none: each event becomes one log line.
// Services hands this out until a host installs another.
//
//   services::LogAnalytics log;
//   log.LogEvent("gacha", {{"item", "Cloth01"}});   // "event gacha item=Cloth01"
//
// Not supported: keeping events (ScriptedAnalytics does).
#include "platform/services/Analytics.h"

namespace services {

class LogAnalytics final : public Analytics {
public:
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name,
                  const std::map<std::string, std::string>& parameters) override;

    // "name key=value key=value", keys in order; what log and transcript lines show.
    static std::string Describe(std::string_view name,
                                const std::map<std::string, std::string>& parameters);
};

}  // namespace services
