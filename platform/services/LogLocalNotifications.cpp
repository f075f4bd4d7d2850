/*
 * Logs each schedule or cancel request as one line and keeps no state between calls.
 */
#include "platform/services/LogLocalNotifications.h"

#include <cstdio>
#include <string>

#include "platform/engine/Log.h"

namespace services {

void LogLocalNotifications::Cancel(int id) {
    engine::Log::Info("notification " + std::to_string(id) + " cancelled");
}

void LogLocalNotifications::Schedule(int id, std::string_view title, std::string_view text,
                                     double delaySeconds) {
    char delay[32];
    // Rounds to whole seconds, so 89.6 is logged as 90; snprintf cuts a huge value to fit the
    // buffer.
    std::snprintf(delay, sizeof delay, "%.0f", delaySeconds);
    engine::Log::Info("notification " + std::to_string(id) + " scheduled in " + delay +
                      " s: " + std::string(title) + " / " + std::string(text));
}

}  // namespace services
