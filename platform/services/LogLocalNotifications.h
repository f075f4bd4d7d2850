#pragma once
// The notifications of a host that has none: each call becomes one log line, nothing is shown.
// Services hands this out until a host installs another.
//
//   services::LogLocalNotifications log;
//   log.Schedule(3, "べるな", "おはよう", 600);   // "notification 3 scheduled in 600 s: ..."
//
// Not supported: remembering what is pending (ScriptedLocalNotifications does).
#include "platform/services/LocalNotifications.h"

namespace services {

class LogLocalNotifications final : public LocalNotifications {
public:
    void Cancel(int id) override;
    void Schedule(int id, std::string_view title, std::string_view text,
                  double delaySeconds) override;
};

}  // namespace services
