/*
 * Writes each analytics event to the log as a single info line; both LogEvent overloads end in
 * Describe, which builds the text.
 */
#include "platform/services/LogAnalytics.h"

#include "platform/engine/Log.h"

namespace services {

void LogAnalytics::LogEvent(std::string_view name) {
    LogEvent(name, {});
}

void LogAnalytics::LogEvent(std::string_view name,
                            const std::map<std::string, std::string>& parameters) {
    engine::Log::Info("event " + Describe(name, parameters));
}

std::string LogAnalytics::Describe(std::string_view name,
                                   const std::map<std::string, std::string>& parameters) {
    std::string text(name);
    // Values are added unquoted, so a value "a b" appears as item=a b.
    for (const auto& [key, value] : parameters) text += " " + key + "=" + value;
    return text;
}

}  // namespace services
