#pragma once
// Analytics for driver scripts and tests: every event is kept, in order, with the wall time
// it was logged at, so a script can ask whether one was sent.
//
//   services::ScriptedAnalytics events;
//   engine::Installed<services::Analytics> installed(world, events);
//   ... the game logs "gacha" {item: Cloth01, cost: 300} ...
//   events.Find("gacha", {{"item", "Cloth01"}});   // the last such event; other keys ignored
//
// Not supported: forgetting events (a run keeps them all; they are small).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/DateTime.h"
#include "platform/services/Analytics.h"

namespace services {

struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
    engine::DateTime at;
};

class ScriptedAnalytics final : public Analytics {
public:
    using Listener = std::function<void(const AnalyticsEvent& event)>;

    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name,
                  const std::map<std::string, std::string>& parameters) override;

    const std::vector<AnalyticsEvent>& Events() const { return events_; }
    // The last event named `name` that has every one of `parameters` with that value.
    const AnalyticsEvent* Find(std::string_view name,
                               const std::map<std::string, std::string>& parameters = {}) const;
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    std::vector<AnalyticsEvent> events_;
    Listener listener_;
};

}  // namespace services
