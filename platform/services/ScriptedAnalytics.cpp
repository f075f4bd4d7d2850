/*
 * Appends each event to one growing list, stamped with the current time, and searches that list
 * from its newest end.
 */
#include "platform/services/ScriptedAnalytics.h"

#include "platform/engine/Time.h"

namespace services {

void ScriptedAnalytics::LogEvent(std::string_view name) {
    LogEvent(name, {});
}

void ScriptedAnalytics::LogEvent(std::string_view name,
                                 const std::map<std::string, std::string>& parameters) {
    events_.push_back({std::string(name), parameters, engine::Time::Now()});
    if (listener_) listener_(events_.back());
}

const AnalyticsEvent* ScriptedAnalytics::Find(
    std::string_view name, const std::map<std::string, std::string>& parameters) const {
    // Walks backwards so the latest match wins: with "gacha" logged at cost 100 and then 300, a
    // search by name alone gives 300.
    for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
        if (it->name != name) continue;
        bool all = true;
        for (const auto& [key, value] : parameters) {
            auto found = it->parameters.find(key);
            if (found == it->parameters.end() || found->second != value) {
                all = false;
                break;
            }
        }
        // The pointer is into events_, so a later LogEvent may invalidate it.
        if (all) return &*it;
    }
    return nullptr;
}

}  // namespace services
