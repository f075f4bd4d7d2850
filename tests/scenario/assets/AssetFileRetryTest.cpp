// How callers of the asset file service learn of failures, how a file that keeps failing is
// held back, and the disk-only prefetch.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "scenario/AssetFixture.h"

using scenario::AssetFile;
using scenario::AssetFileManager;
using Fault = test::AssetTestHost::Fault;

namespace {

// Frames pass here when a test steps the engine world, through RunUntil, Step or RunSeconds. What
// happens between two such calls therefore happens without a frame, which is how several tests
// tell an immediate effect from a queued one.
class AssetFileRetryTest : public test::AssetFixture {
protected:
    // Seconds on the engine's clock, not the wall clock. RetryNotBefore is a point on the same
    // clock, so the difference of the two is the wait that is left.
    double Now() { return world.GetWorld().Clock().seconds; }

    // Counts instead of flags, so that a callback that runs twice shows as 2.
    struct Outcome {
        int done = 0;
        int failed = 0;
        int step = 0;  // the frame step of the last callback
    };
    // Both callbacks write to out by reference, so it has to live until the load has ended.
    void LoadCounting(AssetFileManager& files, AssetFile& f, Outcome& out) {
        files.Load(
            f,
            [&](AssetFile&) {
                ++out.done;
                out.step = static_cast<int>(world.GetWorld().CurrentStep());
            },
            [&](AssetFile&) {
                ++out.failed;
                out.step = static_cast<int>(world.GetWorld().CurrentStep());
            });
    }
};

// The body served for page.png is the text of an HTML tag, so the fetch of this picture fails
// without any fault picker.
TEST_F(AssetFileRetryTest, FailureCallbacksRunWhenNoHandlerWillRetry) {
    host.Put(Path("page.png"), {'<', 'h', 't', 'm', 'l', '>'});
    auto files = MakeManager();
    engine::LogCapture log;

    struct Case {
        const char* what;
        std::string path;
        bool handler;
        bool failed;  // the failure callback runs
    };
    // The two refused paths differ in whether a handler is set. The failure callback runs in both
    // and the handler count stays 0, because a refused path is not offered for a retry.
    const Case cases[] = {
        {"transport failure without a handler", Url("page.png"), false, true},
        {"refused path without a handler", "/Texture/a.png", false, true},
        {"refused path with a handler", "http://127.0.0.1/objects/sorane/Android/b.png", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int handled = 0;
        // One manager serves all cases, so each case sets or clears the handler itself and does
        // not inherit the one before.
        if (c.handler)
            files->SetLoadErrorHandler([&](AssetFile&, std::function<void()>) { ++handled; });
        else
            files->SetLoadErrorHandler({});
        Outcome out;
        AssetFile& f = files->File(c.path);
        LoadCounting(*files, f, out);
        EXPECT_EQ(out.failed, 0) << "never on the caller's stack";
        // Waiting for either callback lets a wrong success end the wait too; the counts below then
        // tell which one ran.
        ASSERT_TRUE(RunUntil([&] { return out.failed + out.done > 0; }));
        // Three more frames give a surplus callback time to show before the counts are compared.
        world.Step(3);
        EXPECT_EQ(out.failed, 1);
        EXPECT_EQ(out.done, 0);
        EXPECT_EQ(out.step, 2) << "from the main-thread queue";
        EXPECT_EQ(handled, 0);
        EXPECT_FALSE(f.Error().empty());
    }

    // With a handler a transport failure is the handler's: the caller keeps waiting.
    std::function<void()> retry;
    // This also replaces the handler of the last case, which refers to a counter that ended with
    // the loop body.
    files->SetLoadErrorHandler([&](AssetFile&, std::function<void()> r) { retry = r; });
    Outcome out;
    AssetFile& page = files->File(Url("page.png"));
    LoadCounting(*files, page, out);
    ASSERT_TRUE(RunUntil([&] { return retry != nullptr; }));
    world.Step(3);
    EXPECT_EQ(out.failed, 0);
    // The good picture has to be on the host before retry() is called, since the new attempt
    // fetches whatever is there. The load that has been waiting then finishes through its own
    // callback, with no second Load.
    host.Put(Path("page.png"), test::MakePng(3, 3, 1));
    retry();
    ASSERT_TRUE(RunUntil([&] { return out.done == 1; }));
    EXPECT_EQ(out.failed, 0);
}

// A handler that retries at once must not spin the network: the waits double to 8 s.
TEST_F(AssetFileRetryTest, RepeatedRetriesOfAFailingFileBackOff) {
    // Attempts count from 0, so requests 0 to 6 fail and the eighth succeeds: seven failures,
    // eight requests.
    host.SetFaultPicker([](const std::string&, int attempt) {
        return attempt < 7 ? Fault::NotFound : Fault::None;
    });
    host.Put(Path("late.bin"), std::vector<uint8_t>(100, 5));
    auto files = MakeManager();
    struct Failure {
        double at;
        double wait;  // until RetryNotBefore
        int requests;
    };
    std::vector<Failure> failures;
    files->SetLoadErrorHandler([&](AssetFile& f, std::function<void()> retry) {
        // The streak and the wait are already updated when the handler runs, so the first failure
        // reads a streak of 1 and a wait of 0.5 s.
        failures.push_back({Now(), f.RetryNotBefore() - Now(), host.RequestsFor(Path("late.bin"))});
        EXPECT_EQ(f.FailureStreak(), static_cast<int>(failures.size()));
        retry();
        retry();  // a second retry of the same failure joins the first
    });
    AssetFile& f = files->File(Url("late.bin"));
    bool done = false;
    files->Load(f, [&](AssetFile&) { done = true; });
    // The seven waits add up to 31.5 s, hence the explicit, generous limit.
    ASSERT_TRUE(RunUntil([&] { return done; }, 120));

    // The wait after failure n is 0.5 s doubled n - 1 times, but at most 8 s: the fifth failure
    // reaches the limit and the sixth and seventh stay there.
    const double expected[] = {0.5, 1, 2, 4, 8, 8, 8};
    ASSERT_EQ(failures.size(), std::size(expected));
    for (size_t i = 0; i < failures.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(failures[i].wait, expected[i], 1e-6);
        EXPECT_EQ(failures[i].requests, static_cast<int>(i) + 1) << "one request per attempt";
        // Compares each failure with the one before it. The fourth, for example, may come no
        // sooner than 2 s after the third, the wait that the third one set.
        if (i > 0) {
            EXPECT_GE(failures[i].at - failures[i - 1].at, expected[i - 1] - 1e-6)
                << "no attempt before its wait has passed";
        }
    }
    EXPECT_EQ(host.RequestsFor(Path("late.bin")), 8);
    EXPECT_EQ(f.FailureStreak(), 0) << "a success ends the streak";
    EXPECT_EQ(f.RetryNotBefore(), 0.0);
    // Unlike the streak, this count is not reset by the success.
    EXPECT_EQ(f.FailureCount(), 7);
    EXPECT_EQ(files->PendingCount(), 0u);
}

TEST_F(AssetFileRetryTest, AHeldBackRetryCountsAsPendingAndHonoursRetryAfter) {
    host.SetFaultPicker([](const std::string&, int attempt) {
        return attempt == 0 ? Fault::Unavailable : Fault::None;
    });
    host.Put(Path("busy.bin"), std::vector<uint8_t>(10, 1));
    auto files = MakeManager();
    double failedAt = -1;
    // The retry is asked for inside the handler, which makes it one that is held back. The time is
    // noted first, so that the wait can be measured from the failure itself.
    files->SetLoadErrorHandler([&](AssetFile&, std::function<void()> retry) {
        failedAt = Now();
        retry();
    });
    AssetFile& f = files->File(Url("busy.bin"));
    bool done = false;
    files->Load(f, [&](AssetFile&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return failedAt >= 0; }));
    EXPECT_NEAR(f.RetryNotBefore() - failedAt, 1.0, 1e-6) << "Retry-After: 1 beats the 0.5 s";
    // No second request has gone out yet, but the file still counts as pending and as loading, so
    // a caller that waits for zero pending files does not go on too early.
    EXPECT_EQ(files->PendingCount(), 1u);
    EXPECT_EQ(f.State(), AssetFile::LoadState::Loading);
    // 0.9 s is beyond the 0.5 s that a first failure costs by itself and short of the server's 1
    // s, so a request seen here would mean that Retry-After was ignored.
    world.RunSeconds(0.9);
    EXPECT_EQ(host.RequestsFor(Path("busy.bin")), 1);
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(host.RequestsFor(Path("busy.bin")), 2);
}

// The player's answer to a retry dialog comes after the handler has returned: it is not held
// back by the failures before it (no frame needs to pass for the request to go out), only by
// what a server asked for.
TEST_F(AssetFileRetryTest, ARetryAskedForAfterTheHandlerReturnedStartsAtOnce) {
    // The attempt number counts per path: busy.bin is asked for after the four requests for
    // asked.bin, and its first request is still attempt 0.
    host.SetFaultPicker([](const std::string& path, int attempt) {
        if (path.find("busy") != std::string::npos)
            return attempt == 0 ? Fault::Unavailable : Fault::None;
        return attempt < 3 ? Fault::NotFound : Fault::None;
    });
    host.Put(Path("asked.bin"), std::vector<uint8_t>(10, 2));
    host.Put(Path("busy.bin"), std::vector<uint8_t>(10, 3));
    auto files = MakeManager();
    std::function<void()> retry;
    double failedAt = -1;
    files->SetLoadErrorHandler([&](AssetFile&, std::function<void()> r) {
        // The handler returns without calling the retry. That is what sets this case apart from
        // the retries that back off.
        retry = std::move(r);
        failedAt = Now();
    });
    AssetFile& f = files->File(Url("asked.bin"));
    bool done = false;
    files->Load(f, [&](AssetFile&) { done = true; });
    // After the third failure in a row a retry from inside the handler would wait 2 s; a late one
    // must not wait at all.
    for (int failure = 1; failure <= 3; ++failure) {
        SCOPED_TRACE(failure);
        ASSERT_TRUE(RunUntil([&] { return retry != nullptr; }));
        world.Step(3);  // the player takes a moment
        const int before = host.RequestsFor(Path("asked.bin"));
        // The variable is emptied before the call, so that the next wait for a non-null retry sees
        // a new failure and not this one again.
        std::exchange(retry, nullptr)();
        // This loop sleeps in real time and steps no frame. A request that needed a frame to start
        // would not leave, and the check after the loop would fail once the 10 s are over.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (host.RequestsFor(Path("asked.bin")) == before &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(host.RequestsFor(Path("asked.bin")), before + 1)
            << "the request went out without waiting for frames";
    }
    ASSERT_TRUE(RunUntil([&] { return done; }));

    AssetFile& busy = files->File(Url("busy.bin"));
    files->Load(busy);
    // The loop above left retry empty, so a non-null value now comes from busy.bin, and failedAt
    // holds the time of that failure.
    ASSERT_TRUE(RunUntil([&] { return retry != nullptr; }));
    std::exchange(retry, nullptr)();
    EXPECT_NEAR(busy.RetryNotBefore() - failedAt, 1.0, 1e-6) << "Retry-After: 1 still stands";
}

// A download is not over while a file it needs waits for the player's answer to a retry
// dialog: the download-wait screen would otherwise open the story without the file.
TEST_F(AssetFileRetryTest, AFailedFileWaitingForItsRetryCountsAsPending) {
    host.SetFaultPicker([](const std::string&, int attempt) {
        return attempt == 0 ? Fault::NotFound : Fault::None;
    });
    host.Put(Path("wanted.png"), test::MakePng(8, 8, 1));
    auto files = MakeManager();
    std::function<void()> retry;
    files->SetLoadErrorHandler([&](AssetFile&, std::function<void()> r) { retry = std::move(r); });
    AssetFile& f = files->File(Url("wanted.png"));
    files->Prefetch(f);
    ASSERT_TRUE(RunUntil([&] { return retry != nullptr; }));
    // Thirty frames pass with the retry unanswered and the handler long returned; the prefetch
    // must still be counted.
    world.Step(30);
    EXPECT_EQ(files->PendingCount(), 1u);
    std::exchange(retry, nullptr)();
    ASSERT_TRUE(RunUntil([&] { return files->IsCached(f); }));
    world.Step(2);
    EXPECT_EQ(files->PendingCount(), 0u);
}

// Follows one picture through prefetch, repeated prefetch and load, then a load that overlaps a
// prefetch, then a body that is no picture. The request counts show which steps used the network.
TEST_F(AssetFileRetryTest, PrefetchPutsTheFileOnDiskWithoutHoldingIt) {
    const auto png = test::MakePng(6, 4, 9);
    host.Put(Path("a.png"), png);
    host.Put(Path("b.png"), test::MakePng(2, 2, 2));
    host.Put(Path("page.png"), {'<', 'h', 't', 'm', 'l', '>'});
    auto files = MakeManager();
    engine::LogCapture log;

    AssetFile& a = files->File(Url("a.png"));
    int prefetched = 0;
    files->Prefetch(a, [&](AssetFile&) { ++prefetched; });
    ASSERT_TRUE(RunUntil([&] { return prefetched == 1; }));
    EXPECT_TRUE(files->IsCached(a));
    EXPECT_FALSE(a.IsLoaded());
    EXPECT_TRUE(a.Bytes().empty());
    EXPECT_FALSE(a.Texture());
    EXPECT_EQ(a.Size(), png.size()) << "the size is known from then on";
    EXPECT_EQ(host.RequestsFor(Path("a.png")), 1);

    // On the disk: a second prefetch and a load make no request.
    files->Prefetch(a, [&](AssetFile&) { ++prefetched; });
    EXPECT_EQ(prefetched, 1) << "never on the caller's stack";
    bool loaded = false;
    files->Load(a, [&](AssetFile&) { loaded = true; });
    // Both callbacks are awaited before the request count is read, so a request made by either
    // call would be counted.
    ASSERT_TRUE(RunUntil([&] { return loaded && prefetched == 2; }));
    EXPECT_EQ(a.Bytes(), png);
    ASSERT_TRUE(a.Texture());
    EXPECT_EQ(a.Texture()->Width(), 6);
    EXPECT_EQ(host.RequestsFor(Path("a.png")), 1);

    // A load that joins a prefetch in flight gets the bytes.
    AssetFile& b = files->File(Url("b.png"));
    // No frame runs between these two calls, so the load meets the prefetch still under way, and
    // the single request below shows that they shared it.
    files->Prefetch(b);
    // The flag is still true from a.png, so this callback clears it: false means that b.png has
    // loaded.
    files->Load(b, [&](AssetFile&) { loaded = false; });
    ASSERT_TRUE(RunUntil([&] { return !loaded; }));
    EXPECT_EQ(b.Bytes(), test::MakePng(2, 2, 2));
    EXPECT_EQ(host.RequestsFor(Path("b.png")), 1);

    // A picture is checked before it goes into the cache.
    AssetFile& page = files->File(Url("page.png"));
    bool failed = false;
    // No error handler is set in this test, so the failure goes to the callback given here.
    files->Prefetch(page, {}, [&](AssetFile&) { failed = true; });
    ASSERT_TRUE(RunUntil([&] { return failed; }));
    EXPECT_FALSE(files->IsCached(page));
    EXPECT_TRUE(log.Contains("not a picture"));
}

}  // namespace
