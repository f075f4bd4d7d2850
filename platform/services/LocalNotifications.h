#pragma once
// Notifications the phone shows while the game is closed: the game schedules one by id with
// a delay and cancels it by id; scheduling an id again replaces the pending one.
//
//   services::Services::Notifications().Schedule(1, "べるな", "会いに来てね", 3600);
//   services::Services::Notifications().Cancel(1);
//
// Hosts install an implementation through services::Services. Not supported: repeating
// notifications, pictures, reading what the player tapped.
#include <string>
#include <string_view>

#include "platform/engine/DateTime.h"

namespace services {

// One pending notification, as the implementations that keep them remember it.
struct ScheduledNotification {
    int id = 0;
    std::string title;
    std::string text;
    engine::DateTime scheduledAt;
    engine::DateTime dueAt;
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void Cancel(int id) = 0;
    virtual void Schedule(int id, std::string_view title, std::string_view text,
                          double delaySeconds) = 0;
};

}  // namespace services
