// The asset loader against a host that fails 30 % of its requests, and the shipped stall
// limit against a host that stops sending.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/AssetTransfer.h"
#include "scenario/AssetFixture.h"

using scenario::AssetFile;
using Fault = test::AssetTestHost::Fault;

namespace {

uint64_t Mix(uint64_t x) {
    x ^= x >> 33, x *= 0xff51afd7ed558ccdULL, x ^= x >> 33, x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

// Fixed seed: the same request of the same path always meets the same fault, whatever order
// the four workers happen to ask in.
Fault PickFault(const std::string& path, int attempt) {
    uint64_t h = 0x5eed2026;
    for (char c : path) h = Mix(h ^ static_cast<unsigned char>(c));
    h = Mix(h ^ static_cast<uint64_t>(attempt));
    if (h % 1000 >= 300) return Fault::None;
    const bool picture = path.ends_with(".png");
    // Stalls are rarer (1 in 15): each one costs a stall limit of real time.
    const uint64_t k = (Mix(h) >> 8) % 15;
    if (k == 0) return Fault::Stall;
    if (picture && k >= 9) return k >= 12 ? Fault::CorruptPicture : Fault::HtmlPage;
    const Fault transport[] = {Fault::Reset, Fault::Unavailable, Fault::ShortBody};
    return transport[k % 3];
}

class AssetFaultRunTest : public test::AssetFixture {
protected:
    std::vector<std::string> names;
    std::map<std::string, std::vector<uint8_t>> origin;

    void PutFiles(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const uint32_t seed = static_cast<uint32_t>(i);
            std::string name;
            std::vector<uint8_t> bytes;
            if (i % 5 < 3) {
                name = "Texture/p" + std::to_string(i) + ".png";
                bytes = test::MakePng(4 + static_cast<int>(Mix(seed) % 40),
                                      4 + static_cast<int>(i % 17), seed);
            } else {
                name = "Data/d" + std::to_string(i) + ".bin";
                bytes.resize(50 + Mix(seed + 7) % 30000);
                for (size_t k = 0; k < bytes.size(); ++k)
                    bytes[k] = static_cast<uint8_t>(Mix(seed * 131 + k));
            }
            host.Put(Path(name), bytes);
            names.push_back(name);
            origin[name] = std::move(bytes);
        }
    }

    std::vector<uint8_t> ReadCacheFile(const std::string& name) {
        std::ifstream in(temp / "cache" / scenario::AssetCache::NameFor(Url(name)),
                         std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(AssetFaultRunTest, EveryLoadCompletesAndTheCacheHoldsOnlyOriginBytes) {
    settings.transfer.lowSpeedSeconds = 1;
    host.SetStallSeconds(3);
    host.SetFaultPicker(PickFault);
    PutFiles(1450);  // at 30 % failures, a little over 2,000 requests

    const auto runAll = [&](scenario::AssetFileManager& files, std::map<std::string, int>& done) {
        files.SetLoadErrorHandler([](AssetFile&, std::function<void()> retry) { retry(); });
        for (const auto& name : names)
            files.Load(files.File(Url(name)), [&done, name](AssetFile&) { ++done[name]; });
    };

    // First run: cut off (as by a crash) with half the files loaded and four in flight.
    {
        auto files = MakeManager();
        std::map<std::string, int> done;
        runAll(*files, done);
        ASSERT_TRUE(RunUntil([&] { return done.size() >= names.size() / 2; }, 100));
        EXPECT_GT(files->PendingCount(), 0u);
    }
    ReopenDatabase();
    for (const auto& e : std::filesystem::directory_iterator(temp / "cache"))
        EXPECT_EQ(e.path().extension(), "")
            << e.path() << ": only whole files are ever renamed into place";

    // Second run over the same cache: everything completes, exactly once.
    std::map<std::string, int> done;
    {
        auto files = MakeManager();
        runAll(*files, done);
        ASSERT_TRUE(RunUntil([&] { return done.size() == names.size(); }, 100));
        world.Step(2);
        for (const auto& name : names) {
            SCOPED_TRACE(name);
            EXPECT_EQ(done[name], 1);
            AssetFile& f = files->File(Url(name));
            EXPECT_EQ(f.Bytes(), origin[name]);
            EXPECT_EQ(f.IsPicture(), f.Texture() != nullptr);
            ASSERT_TRUE(files->IsCached(f));
            EXPECT_EQ(ReadCacheFile(name), origin[name]);
        }
    }
    const int requests = host.RequestCount();
    int faults = 0;
    for (Fault f : {Fault::Reset, Fault::Unavailable, Fault::ShortBody, Fault::Stall,
                    Fault::HtmlPage, Fault::CorruptPicture}) {
        EXPECT_GT(host.FaultCount(f), 0);
        faults += host.FaultCount(f);
    }
    EXPECT_GE(requests, 2000);
    EXPECT_NEAR(static_cast<double>(faults) / requests, 0.30, 0.03) << faults << " of " << requests;
    RecordProperty("requests", requests);
    RecordProperty("faults", faults);

    // After a restart every file is served from the cache: no request at all.
    ReopenDatabase();
    auto files = MakeManager();
    size_t onDisk = 0;
    for (const auto& e : std::filesystem::directory_iterator(temp / "cache")) {
        ++onDisk;
        EXPECT_EQ(e.path().extension(), "") << e.path();
    }
    EXPECT_EQ(onDisk, names.size());
    std::map<std::string, int> again;
    for (const auto& name : names)
        files->Load(files->File(Url(name)), [&again, name](AssetFile&) { ++again[name]; });
    ASSERT_TRUE(RunUntil([&] { return again.size() == names.size(); }, 100));
    EXPECT_EQ(host.RequestCount(), requests);
    for (const auto& name : names) EXPECT_EQ(files->File(Url(name)).Bytes(), origin[name]) << name;
}

// The shipped stall limit (100 B/s over 15 s) cuts off a host that sends headers and then
// nothing, well before the 120 s file limit.
TEST_F(AssetFaultRunTest, TheDefaultStallLimitCutsAStalledTransferWithinSixteenSeconds) {
    // Timed at the transfer itself: the frame loop's delivery of the failure is not part of
    // what the stall limit promises (and is slow under the sanitizers on a loaded machine).
    scenario::AssetTransferSettings defaults;
    ASSERT_EQ(defaults.lowSpeedBytesPerSecond, 100);
    ASSERT_EQ(defaults.lowSpeedSeconds, 15);
    defaults.caBundle = host.CaBundle();
    host.SetStallSeconds(40);
    host.SetFaultPicker([](const std::string&, int) { return Fault::Stall; });
    host.Put(Path("stall.bin"), std::vector<uint8_t>(100000, 1));
    scenario::AssetTransfer::GlobalInit();
    scenario::AssetTransfer::Progress progress;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    scenario::AssetTransfer::Result result;
    // The stall begins once the headers (with the length) are in: time the limit from there,
    // not from the connection and handshake, which the sanitizers slow down.
    std::thread worker([&] {
        result = scenario::AssetTransfer::Fetch(Url("stall.bin"), defaults, progress, cancel);
        done = true;
    });
    std::optional<std::chrono::steady_clock::time_point> stalledAt;
    while (!done) {
        if (!stalledAt && progress.total.load() > 0) stalledAt = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto end = std::chrono::steady_clock::now();
    worker.join();
    ASSERT_TRUE(stalledAt) << "the headers never arrived";
    const double seconds = std::chrono::duration<double>(end - *stalledAt).count();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("too slow"), std::string::npos) << result.error;
    EXPECT_LT(seconds, 16.0);
    EXPECT_GE(seconds, 14.0) << "cut by something other than the 15 s stall limit";
}

}  // namespace
