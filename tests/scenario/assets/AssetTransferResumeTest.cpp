// A cut download resumes from where it stopped, and only then: a file changed on the host, a
// host that answers the whole file or the wrong part, and a part past the end all end with the
// whole current file, and no side file outlives its use.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/scenario/assets/AssetCache.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/AssetTransfer.h"
#include "scenario/AssetFixture.h"

using scenario::AssetTransfer;
using Fault = test::AssetTestHost::Fault;

namespace {

std::vector<uint8_t> Bytes(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed * 2654435761u + 7;
    for (auto& b : bytes) x ^= x << 13, x ^= x >> 17, x ^= x << 5, b = static_cast<uint8_t>(x);
    return bytes;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AssetTransferResumeTest : public test::AssetFixture {
protected:
    const std::string path = Path("Data/big.bin");
    const std::vector<uint8_t> origin = Bytes(40000, 1);
    const std::filesystem::path side = temp / "cache" / "partial" / "big";

    AssetTransferResumeTest() {
        host.Put(path, origin);
        host.SetEtag(path, "\"v1\"");
    }

    AssetTransfer::Result Fetch() {
        AssetTransfer::Progress progress;
        std::atomic<bool> cancel{false};
        return AssetTransfer::Fetch(host.Url(path), settings.transfer, progress, cancel, side);
    }

    // The first request is cut off half-way; the side file keeps that half.
    void CutHalfWay() {
        host.SetFaultPicker([cutAt = host.RequestsFor(path)](const std::string&, int attempt) {
            return attempt == cutAt ? Fault::ShortBody : Fault::None;
        });
        const auto cut = Fetch();
        ASSERT_FALSE(cut.ok);
        EXPECT_TRUE(cut.bytes.empty()) << "a cut transfer delivers nothing";
        std::vector<uint8_t> kept(origin.begin(), origin.begin() + 20000);
        std::vector<uint8_t> expected = {'"', 'v', '1', '"', '\n'};
        expected.insert(expected.end(), kept.begin(), kept.end());
        ASSERT_EQ(ReadFile(side), expected);
    }
};

TEST_F(AssetTransferResumeTest, ACutTransferAsksForTheRestAndOnlyAWholeAnswerIsARresult) {
    CutHalfWay();
    const auto rest = Fetch();
    ASSERT_TRUE(rest.ok) << rest.error;
    EXPECT_EQ(rest.status, 206);
    EXPECT_EQ(rest.resumedFrom, 20000u);
    EXPECT_EQ(rest.bytes, origin);
    EXPECT_EQ(host.RangesAsked(path),
              (std::vector<std::string>{"", "bytes=20000- If-Range: \"v1\""}));
    EXPECT_FALSE(std::filesystem::exists(side));
}

// Each answer to the Range that cannot continue the kept bytes: the whole current file, from
// one more request when the first one was refused, and the side file gone.
TEST_F(AssetTransferResumeTest, AnAnswerThatCannotContinueTheKeptBytesGivesTheWholeFile) {
    struct Case {
        const char* name;
        Fault second;
        bool changeFile;  // the host has a new version by then
        int requests;     // after the cut
    };
    const Case cases[] = {
        {"the file changed on the host", Fault::None, true, 1},
        {"a 200 to the Range", Fault::IgnoreRange, false, 1},
        {"a part from elsewhere", Fault::WrongPart, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Put(path, origin);
        host.SetEtag(path, "\"v1\"");
        const int before = host.RequestsFor(path);
        CutHalfWay();
        const std::vector<uint8_t> now = c.changeFile ? Bytes(30000, 2) : origin;
        if (c.changeFile) {
            host.Put(path, now);
            host.SetEtag(path, "\"v2\"");
        }
        host.SetFaultPicker([&, before](const std::string&, int attempt) {
            return attempt == before + 1 ? c.second : Fault::None;
        });
        const auto result = Fetch();
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.bytes, now);
        EXPECT_EQ(result.resumedFrom, 0u);
        EXPECT_EQ(host.RequestsFor(path) - before, 1 + c.requests);
        EXPECT_EQ(host.RangesAsked(path).back(),
                  c.requests == 2 ? "" : "bytes=20000- If-Range: \"v1\"");
        EXPECT_FALSE(std::filesystem::exists(side));
        host.SetFaultPicker(nullptr);
    }
}

TEST_F(AssetTransferResumeTest, KeptBytesPastTheEndAreDroppedAndTheFileComesWhole) {
    std::filesystem::create_directories(side.parent_path());
    {
        std::ofstream out(side, std::ios::binary);
        out << "\"v1\"\n" << std::string(45000, 'x');
    }
    const auto result = Fetch();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.bytes, origin);
    EXPECT_EQ(host.RangesAsked(path),
              (std::vector<std::string>{"bytes=45000- If-Range: \"v1\"", ""}));
    EXPECT_FALSE(std::filesystem::exists(side));
}

TEST_F(AssetTransferResumeTest, AnAnswerWithoutAStrongEtagKeepsNoSideFile) {
    for (const char* etag : {"", "W/\"weak\""}) {
        SCOPED_TRACE(etag);
        host.SetEtag(path, etag);
        const int before = host.RequestsFor(path);
        host.SetFaultPicker([before](const std::string&, int attempt) {
            return attempt == before ? Fault::ShortBody : Fault::None;
        });
        EXPECT_FALSE(Fetch().ok);
        EXPECT_FALSE(std::filesystem::exists(side));
        const auto whole = Fetch();
        ASSERT_TRUE(whole.ok) << whole.error;
        EXPECT_EQ(whole.bytes, origin);
        EXPECT_EQ(host.RangesAsked(path).back(), "");
    }
}

// Through the asset file manager: the cut file is never served from the cache, the next start
// resumes it, and a refused file's Discard takes its side file along.
TEST_F(AssetTransferResumeTest, TheManagerResumesACutDownloadAfterARestart) {
    const std::string url = host.Url(path);
    const auto sideOf = [&] {
        return temp / "cache" / "partial" / scenario::AssetCache::NameFor(url);
    };
    host.SetFaultPicker([](const std::string&, int attempt) {
        return attempt == 0 ? Fault::ShortBody : Fault::None;
    });
    {
        auto files = MakeManager();
        bool failed = false;
        files->SetLoadErrorHandler([&](scenario::AssetFile&, std::function<void()>) {
            failed = true;  // the player quits at the retry dialog
        });
        files->Load(files->File(url));
        ASSERT_TRUE(RunUntil([&] { return failed; }));
        EXPECT_FALSE(files->IsCached(url));
        EXPECT_TRUE(std::filesystem::exists(sideOf()));
    }
    ReopenDatabase();
    {
        auto files = MakeManager();
        EXPECT_FALSE(files->IsCached(url)) << "a side file is not a cached file";
        bool done = false;
        files->Load(files->File(url), [&](scenario::AssetFile& f) {
            EXPECT_EQ(f.Bytes(), origin);
            done = true;
        });
        ASSERT_TRUE(RunUntil([&] { return done; }));
        EXPECT_EQ(host.RangesAsked(path).back(), "bytes=20000- If-Range: \"v1\"");
        EXPECT_TRUE(files->IsCached(url));
        EXPECT_FALSE(std::filesystem::exists(sideOf()));
    }

    // Cut once more (no handler: the load gives up), then dropped as unusable: nothing of it
    // is left.
    const std::string other = Path("Data/other.bin");
    host.Put(other, origin);
    host.SetEtag(other, "\"o1\"");
    host.SetFaultPicker([](const std::string&, int) { return Fault::ShortBody; });
    auto files = MakeManager();
    bool failed = false;
    scenario::AssetFile& file = files->File(host.Url(other));
    files->Load(file, {}, [&](scenario::AssetFile&) { failed = true; });
    ASSERT_TRUE(RunUntil([&] { return failed; }));
    const auto otherSide =
        temp / "cache" / "partial" / scenario::AssetCache::NameFor(host.Url(other));
    ASSERT_TRUE(std::filesystem::exists(otherSide));
    EXPECT_TRUE(files->Discard(file));
    EXPECT_FALSE(std::filesystem::exists(otherSide));
}

// A host that quits right after asking for files (no frame runs again) still finds them in
// the cache at its next start.
TEST_F(AssetTransferResumeTest, FilesFinishedForAQuitAreRecordedWithoutAnotherFrame) {
    std::vector<std::string> urls;
    for (int i = 0; i < 6; ++i) {
        const std::string p = Path("Data/f" + std::to_string(i) + ".bin");
        host.Put(p, Bytes(5000 + static_cast<size_t>(i), static_cast<uint32_t>(i)));
        urls.push_back(host.Url(p));
    }
    {
        auto files = MakeManager();
        for (const std::string& url : urls) files->Prefetch(files->File(url));
        EXPECT_TRUE(files->FinishDownloads(30.0));
    }
    ReopenDatabase();
    auto files = MakeManager();
    for (const std::string& url : urls) EXPECT_TRUE(files->IsCached(url)) << url;
    EXPECT_EQ(host.RequestCount(), 6);
}

}  // namespace
