// The desktop services' cost to the frame: the poll the session runs every second (cheap
// when nothing is due, which is almost always) and a notification write, which the game
// makes whenever it reschedules a reminder (a durable SQLite transaction, so on the disk).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/services/DesktopLocalNotifications.h"
#include "platform/services/DesktopPushMessaging.h"

namespace {

namespace fs = std::filesystem;

const engine::DateTime kStart = engine::DateTime::FromParts(2026, 12, 23, 9, 0, 0);

struct Folder {
    Folder()
        : path(fs::temp_directory_path() / ("novel-services-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

void BM_NotificationPollNothingDue(benchmark::State& state) {
    engine::VirtualHost host(kStart);
    engine::Database db;
    services::DesktopLocalNotifications notes(db);
    for (int id = 0; id < state.range(0); ++id)
        notes.Schedule(id, "べるな", "会いに来てね", 3600 + id);
    for (auto _ : state) benchmark::DoNotOptimize(notes.Poll(kStart));
}
BENCHMARK(BM_NotificationPollNothingDue)->Arg(1)->Arg(20);

void BM_NotificationScheduleOnDisk(benchmark::State& state) {
    engine::VirtualHost host(kStart);
    Folder folder;
    engine::Database db(folder.path / "novel.db");
    services::DesktopLocalNotifications notes(db);
    int id = 0;
    for (auto _ : state) notes.Schedule(++id % 8, "べるな", "会いに来てね", 3600);
}
BENCHMARK(BM_NotificationScheduleOnDisk)->Unit(benchmark::kMicrosecond);

// One look into an empty inbox (once a second in the game), and the polls in between.
void BM_PushPoll(benchmark::State& state) {
    engine::LogCapture quiet;
    Folder folder;
    engine::Database db;
    services::DesktopPushMessaging push(db, folder.path / "push-inbox");
    push.OnMessageReceived([](const services::PushMessage&) {});
    bool look = state.range(0) != 0;
    engine::DateTime now = kStart;
    for (auto _ : state) {
        if (look) now = now.AddSeconds(1);
        benchmark::DoNotOptimize(push.Poll(now));
    }
}
BENCHMARK(BM_PushPoll)->ArgName("looks")->Arg(0)->Arg(1);

}  // namespace
