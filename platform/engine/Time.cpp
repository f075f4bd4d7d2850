/*
 * Answers time queries from the current World; without one, Now reads the system's local time and
 * the frame values are zero.
 */
#include "platform/engine/Time.h"

#include <chrono>
#include <ctime>

#include "platform/engine/World.h"

namespace engine {

DateTime Time::Now() {
    if (World* w = World::Current()) return w->Now();
    static const SystemWallClock system;
    return system.Now();
}

DateTime Time::Today() {
    return Now().Date();
}

double Time::Seconds() {
    World* w = World::Current();
    return w ? w->Clock().seconds : 0.0;
}

double Time::DeltaTime() {
    World* w = World::Current();
    return w ? w->Clock().delta : 0.0;
}

int64_t Time::FrameCount() {
    World* w = World::Current();
    return w ? w->Clock().frame : 0;
}

DateTime SystemWallClock::Now() const {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The part below a second, which std::tm cannot hold.
    auto sub = duration_cast<microseconds>(now.time_since_epoch()) % seconds(1);
    // std::tm counts years from 1900 and months from 0.
    DateTime whole = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                         local.tm_hour, local.tm_min, local.tm_sec);
    // Ten units per microsecond: 250,000 microseconds become 2,500,000.
    return whole + TimeSpan(sub.count() * 10);
}

}  // namespace engine
