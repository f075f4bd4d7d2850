// A child process writes saves, the auto-save, the system data and preferences in a loop and
// is killed with SIGKILL at a random moment, 200 times. After each kill the parent reopens the
// database and checks that every write the child reported as returned reads back whole, that
// the write in flight is either all old or all new, and that SQLite finds the file sound.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/scenario/saves/SaveManager.h"

using namespace scenario;

namespace {

// Write n goes to key n % kKeys. A state is the counter of the write that made it, or
// kAbsent when nothing is stored under the key.
enum Key { kSlot1, kSlot2, kSlot3OrDelete, kAutoSave, kSystem, kPreference, kKeys };
constexpr int64_t kAbsent = -1;

Key KeyOf(int64_t n) {
    return static_cast<Key>(n % kKeys);
}

// Slot 3 is written and deleted in turn, so that a delete is also caught in flight.
int64_t StateAfter(int64_t n) {
    return KeyOf(n) == kSlot3OrDelete && (n / kKeys) % 2 == 1 ? kAbsent : n;
}

// Sizes vary so that writes span different numbers of database pages.
std::vector<uint8_t> Payload(int64_t n) {
    std::vector<uint8_t> out(512 + static_cast<size_t>(n * 131 % 4096));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(n * 7 + i * 31);
    return out;
}

SaveRecord RecordFor(int64_t n) {
    SaveRecord r;
    r.sheet = "story";
    r.label = "*L" + std::to_string(n);
    r.rowOffset = static_cast<uint32_t>(n);
    r.sheetHash = static_cast<uint64_t>(n) * 0x9E3779B97F4A7C15ull;
    r.params = Payload(n);
    r.participants["counter"] = Payload(n / 3);
    r.title = "セーブ " + std::to_string(n);
    r.savedAt = engine::DateTime(n * engine::TimeSpan::TicksPerSecond);
    return r;
}

SystemSaveData SystemFor(int64_t n) {
    SystemSaveData s;
    for (int64_t i = 0; i <= n % 40; ++i) s.MarkSeen("ev" + std::to_string(n - i));
    s.autoSaveOnQuit = n % 2 == 0;
    s.params = Payload(n);
    s.participants["counter"] = {static_cast<uint8_t>(n)};
    return s;
}

std::string PreferenceFor(int64_t n) {
    return std::to_string(n) + ":" + std::string(n % 300, 'x');
}

bool WriteOne(int64_t n, SaveManager& saves, engine::PreferenceStore& prefs) {
    switch (KeyOf(n)) {
        case kSlot1:
            return saves.WriteSlot(1, RecordFor(n));
        case kSlot2:
            return saves.WriteSlot(2, RecordFor(n));
        case kSlot3OrDelete:
            return StateAfter(n) == kAbsent ? saves.DeleteSlot(3)
                                            : saves.WriteSlot(3, RecordFor(n));
        case kAutoSave:
            saves.SetAutoSaveProvider([n] { return RecordFor(n); });
            return saves.RefreshAutoSave();
        case kSystem:
            return saves.WriteSystemData(SystemFor(n));
        case kPreference:
            return prefs.SetString("CrashCounter", PreferenceFor(n));
        case kKeys:
            break;
    }
    return false;
}

[[noreturn]] void RunChild(const std::filesystem::path& path, int64_t start, int reportFd) {
    {
        engine::Database db(path);
        engine::PreferenceStore prefs(db);
        SaveManager saves(db);
        // Bounded so that a parent that fails to kill it does not leave it running forever.
        for (int64_t n = start; n < start + 1'000'000; ++n) {
            if (!WriteOne(n, saves, prefs)) _exit(3);
            if (::write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
        }
    }
    _exit(0);
}

// What is stored under `key`, as a state; the text says what is wrong when it is not whole.
int64_t ReadState(Key key, SaveManager& saves, engine::PreferenceStore& prefs, std::string& bad) {
    auto fromRecord = [&](const SaveResult<SaveRecord>& r) -> int64_t {
        if (r.status == SaveStatus::Empty) return kAbsent;
        if (!r.Ok()) {
            bad = r.error;
            return kAbsent;
        }
        int64_t n = r.value->rowOffset;
        if (*r.value != RecordFor(n)) bad = "record " + std::to_string(n) + " differs";
        return n;
    };
    switch (key) {
        case kSlot1:
            return fromRecord(saves.ReadSlot(1));
        case kSlot2:
            return fromRecord(saves.ReadSlot(2));
        case kSlot3OrDelete:
            return fromRecord(saves.ReadSlot(3));
        case kAutoSave:
            return fromRecord(saves.ReadAutoSave());
        case kSystem: {
            auto r = saves.ReadSystemData();
            if (r.status == SaveStatus::Empty) return kAbsent;
            if (!r.Ok()) {
                bad = r.error;
                return kAbsent;
            }
            // The counter is the highest event picture number.
            int64_t n = kAbsent;
            for (const std::string& name : r.value->seenEventPictures)
                n = std::max<int64_t>(n, std::stoll(name.substr(2)));
            if (*r.value != SystemFor(n)) bad = "system data " + std::to_string(n) + " differs";
            return n;
        }
        case kPreference: {
            if (!prefs.HasKey("CrashCounter")) return kAbsent;
            std::string text = prefs.GetString("CrashCounter");
            int64_t n = std::stoll(text.substr(0, text.find(':')));
            if (text != PreferenceFor(n)) bad = "preference " + std::to_string(n) + " differs";
            return n;
        }
        case kKeys:
            break;
    }
    return kAbsent;
}

std::string IntegrityCheck(engine::Database& db) {
    engine::Statement st = db.Prepare("PRAGMA integrity_check");
    std::string out;
    while (st.Step() == engine::StepResult::Row) out += st.ColumnText(0);
    return out;
}

TEST(SaveCrashTest, KilledWritersLoseAtMostTheWriteInFlight) {
    constexpr int kRuns = 200;
    constexpr uint32_t kSeed = 20261223;
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    engine::LogCapture log;  // quiet; the child inherits it too
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delayUs(0, 15000);

    std::array<int64_t, kKeys> state;
    state.fill(kAbsent);
    int64_t next = 0;
    int64_t reportedTotal = 0, inFlightNew = 0, inFlightOld = 0;

    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(kSeed));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int64_t start = next;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunChild(path, start, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own, exit status "
                                         << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        int64_t last = start - 1, n = 0;
        while (::read(fds[0], &n, sizeof n) == sizeof n) {
            ASSERT_EQ(n, last + 1);
            last = n;
        }
        ::close(fds[0]);
        reportedTotal += last - start + 1;

        // Every reported write is applied; the next one may or may not be.
        for (int64_t i = start; i <= last; ++i) state[KeyOf(i)] = StateAfter(i);
        const int64_t inFlight = last + 1;

        engine::Database db(path);
        ASSERT_TRUE(db.MovedAsidePath().empty()) << "the database was found broken";
        ASSERT_FALSE(db.InMemory());
        engine::PreferenceStore prefs(db);
        SaveManager saves(db);
        ASSERT_TRUE(saves.Ready());
        for (int k = 0; k < kKeys; ++k) {
            const Key key = static_cast<Key>(k);
            std::string bad;
            const int64_t seen = ReadState(key, saves, prefs, bad);
            ASSERT_TRUE(bad.empty()) << "key " << k << ": " << bad;
            if (key == KeyOf(inFlight) && seen != state[k]) {
                ASSERT_EQ(seen, StateAfter(inFlight)) << "key " << k << " is neither old nor new";
                state[k] = seen;
                ++inFlightNew;
            } else {
                ASSERT_EQ(seen, state[k]) << "key " << k << " lost a reported write";
                if (key == KeyOf(inFlight) && StateAfter(inFlight) != state[k]) ++inFlightOld;
            }
        }
        ASSERT_EQ(IntegrityCheck(db), "ok");
        next = inFlight + 1;
    }
    std::cout << "[ info     ] " << reportedTotal
              << " reported writes; in flight at the kill: " << inFlightNew << " found new, "
              << inFlightOld << " found old\n";
    EXPECT_GT(reportedTotal, 0) << "no child got as far as a write: the kills test nothing";
}

}  // namespace

namespace {

TEST(SaveFolderTest, ASecondProcessIsRefusedTheFolderUntilTheFirstEnds) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    engine::LogCapture log;
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        {
            engine::Database db(path);
            SaveManager saves(db);
            SystemSaveData data;
            data.MarkSeen("ev_first");
            if (db.GetStorage() != engine::Database::Storage::File || !saves.WriteSystemData(data))
                _exit(3);
            char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) _exit(4);
            // Holds the folder until the parent lets go of the pipe.
            while (::read(release[0], &byte, 1) > 0) {
            }
        }
        _exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the first process did not open the saves";
    {
        engine::Database db(path);
        EXPECT_EQ(db.GetStorage(), engine::Database::Storage::HeldElsewhere);
        EXPECT_TRUE(db.SavingOff());
        EXPECT_TRUE(log.Contains("in use by another copy of the game (process " +
                                 std::to_string(child) + ")"));
        SaveManager saves(db);
        SystemSaveData mine;
        mine.MarkSeen("ev_second");
        saves.WriteSystemData(mine);  // goes nowhere: the first process's record stays whole
    }
    ::close(release[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ::close(ready[0]);

    engine::Database db(path);
    EXPECT_EQ(db.GetStorage(), engine::Database::Storage::File);
    SaveManager saves(db);
    auto stored = saves.ReadSystemData();
    ASSERT_TRUE(stored.Ok()) << stored.error;
    EXPECT_TRUE(stored.value->IsSeen("ev_first"));
    EXPECT_FALSE(stored.value->IsSeen("ev_second"));
}

}  // namespace
