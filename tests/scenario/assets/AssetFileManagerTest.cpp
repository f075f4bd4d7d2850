/*
 * Runs real downloads, cache files and database records through the asset loader, against a local
 * HTTPS host that can be told to misbehave on chosen requests. A test typically puts files on the
 * host and adjusts the settings, then builds a manager, starts loads and steps the world until
 * callbacks or file states show the outcome. The host's request count tells an answer from the
 * cache apart from a fetched one. A restart is played by destroying the manager, reopening the
 * database and building another manager over the same cache folder, so the scope that holds the
 * first manager matters.
 */
#include "platform/scenario/assets/AssetFileManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "scenario/AssetFixture.h"

using scenario::AssetFile;
using scenario::AssetFileManager;
using Fault = test::AssetTestHost::Fault;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The order of a directory listing is unspecified, so callers compare the count, emptiness or a
// single name, never a longer list.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

class AssetFileManagerTest : public test::AssetFixture {};

TEST_F(AssetFileManagerTest, LoadsOverHttpsAndCompletesOnTheMainThreadQueue) {
    const auto png = test::MakePng(5, 3, 7);
    host.Put(Path("Texture/a.png"), png);
    host.Put(Path("sheets/story.csv"), Bytes("Command,Arg1\n"));
    auto files = MakeManager();

    // What each completion saw: its thread, the step of the frame it ran in and the file it was
    // given. The step is what tells the main-thread queue from other places in the frame.
    struct Seen {
        std::thread::id thread;
        int step;
        AssetFile* file;
    };
    std::vector<Seen> seen;
    const auto record = [&](AssetFile& f) {
        seen.push_back(
            {std::this_thread::get_id(), static_cast<int>(world.GetWorld().CurrentStep()), &f});
    };
    AssetFile& picture = files->File(Url("Texture/a.png"));
    AssetFile& sheet = files->File(Url("sheets/story.csv"));
    // Compares addresses, not contents: asking again must give the same object, or the two loads
    // of the picture below could not share one download.
    EXPECT_EQ(&files->File(Url("Texture/a.png")), &picture) << "one entry per path";
    files->Load(picture, record);
    files->Load(picture, record);  // joins the load in flight
    files->Load(sheet, record);
    // Load must return before any completion runs, so a caller can finish its own setup after
    // calling it.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(picture.State(), AssetFile::LoadState::Loading);

    // Three completions for two files: the joined load gets its own callback although it causes no
    // request of its own, which is why the host counts 2 below.
    ASSERT_TRUE(RunUntil([&] { return seen.size() == 3; }));
    for (const auto& s : seen) {
        EXPECT_EQ(s.thread, std::this_thread::get_id());
        EXPECT_EQ(s.step, 2) << "completions run from the main-thread queue";
    }
    EXPECT_EQ(host.RequestCount(), 2);
    EXPECT_TRUE(picture.IsLoaded());
    EXPECT_EQ(picture.Bytes(), png);
    ASSERT_TRUE(picture.Texture());
    EXPECT_EQ(picture.Texture()->Width(), 5);
    EXPECT_EQ(picture.Texture()->Height(), 3);
    EXPECT_EQ(picture.Size(), png.size());
    EXPECT_TRUE(picture.IsCached());
    EXPECT_TRUE(files->IsCached(picture));
    EXPECT_EQ(sheet.Bytes(), Bytes("Command,Arg1\n"));
    EXPECT_FALSE(sheet.Texture());

    // A loaded file completes again without a request, still through the queue.
    seen.clear();
    // Even with the bytes already in memory the callback is deferred, so callers see the same
    // order of events whether or not the file was loaded before.
    files->Load(picture, record);
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(RunUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0].step, 2);
    EXPECT_EQ(host.RequestCount(), 2);
}

TEST_F(AssetFileManagerTest, CachedFilesMakeNoRequestAfterARestart) {
    const auto png = test::MakePng(4, 4, 1);
    host.Put(Path("a.png"), png);
    host.Put(Path("b.bin"), Bytes("chapter data"));
    {
        // The scope destroys the first manager before ReopenDatabase runs, so nothing held in its
        // memory can help the second one.
        auto files = MakeManager();
        int done = 0;
        files->Load(files->File(Url("a.png")), [&](AssetFile&) { ++done; });
        files->Load(files->File(Url("b.bin")), [&](AssetFile&) { ++done; });
        ASSERT_TRUE(RunUntil([&] { return done == 2; }));
    }
    ASSERT_EQ(host.RequestCount(), 2);
    for (const auto& name : FilesIn(temp / "cache"))
        EXPECT_EQ(name.size(), 64u) << name << ": cache files are named by the URL's hash";

    ReopenDatabase();
    auto files = MakeManager();
    // Asked before any load, so these answers come from what the earlier run left in the database
    // and the cache folder.
    EXPECT_TRUE(files->IsCached(Url("a.png")));
    EXPECT_TRUE(files->IsCached(Url("b.bin")));
    EXPECT_FALSE(files->IsCached(Url("c.bin")));
    int done = 0;
    AssetFile& a = files->File(Url("a.png"));
    AssetFile& b = files->File(Url("b.bin"));
    files->Load(a, [&](AssetFile&) { ++done; });
    files->Load(b, [&](AssetFile&) { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 2; }));
    // Still the two requests of the first run. The picture is also decoded again from its cached
    // bytes, as the texture check below shows.
    EXPECT_EQ(host.RequestCount(), 2) << "a cached load makes no request";
    EXPECT_EQ(a.Bytes(), png);
    ASSERT_TRUE(a.Texture());
    EXPECT_EQ(a.Texture()->Width(), 4);
    EXPECT_TRUE(a.IsCached());
    EXPECT_EQ(b.Bytes(), Bytes("chapter data"));
}

// Each fault once, then the handler's retry succeeds: the caller sees only the success.
TEST_F(AssetFileManagerTest, EachFaultReachesTheHandlerAndTheRetryCompletes) {
    struct Case {
        Fault fault;
        const char* name;
        const char* errorPart;
    };
    const Case cases[] = {
        {Fault::Reset, "reset.png", ""},
        {Fault::Unavailable, "busy.png", "503"},
        {Fault::ShortBody, "short.png", ""},
        {Fault::HtmlPage, "html.png", "not a picture"},
        {Fault::CorruptPicture, "corrupt.png", "not a picture"},
        {Fault::NotFound, "missing.png", "404"},
        {Fault::Stall, "stall.png", "too slow"},
    };
    // The limit of 1 s is shorter than the host's 3 s stall, so the stalled transfer is ended by
    // the loader's own limit and not by the host. It has to be set before MakeManager.
    settings.transfer.lowSpeedSeconds = 1;
    host.SetStallSeconds(3);
    std::map<std::string, Fault> faultOf;
    // The fault value seeds each picture, so the seven files differ and the byte comparison at the
    // end would notice one file's content delivered for another.
    for (const auto& c : cases) {
        faultOf[Path(c.name)] = c.fault;
        host.Put(Path(c.name), test::MakePng(8, 8, static_cast<uint32_t>(c.fault)));
    }
    // Attempts count from 0, so just the first request of a path meets its fault. The picker keeps
    // a reference to faultOf, which is declared before the manager and therefore outlives it. A
    // path missing from the map would make at() throw.
    host.SetFaultPicker([&faultOf](const std::string& path, int attempt) {
        return attempt == 0 ? faultOf.at(path) : Fault::None;
    });
    auto files = MakeManager();
    std::map<std::string, std::string> errors;
    std::map<std::string, std::optional<double>> retryAfter;
    // The error and the delay are copied here, before retry() starts the file loading again. The
    // handler also checks the state in between: already Failed, and not in the cache even where a
    // whole body arrived but was no picture.
    files->SetLoadErrorHandler([&](AssetFile& f, std::function<void()> retry) {
        errors[f.FileName()] = f.Error();
        retryAfter[f.FileName()] = f.RetryAfterSeconds();
        EXPECT_EQ(f.State(), AssetFile::LoadState::Failed);
        EXPECT_FALSE(files->IsCached(f)) << f.FileName() << ": a failed file is never cached";
        retry();
    });
    std::map<std::string, int> completions;
    for (const auto& c : cases)
        files->Load(files->File(Url(c.name)), [&](AssetFile& f) { ++completions[f.FileName()]; });
    // The map's size counts distinct file names, so a double completion would not end the wait
    // early; the per-file count of 1 below catches that.
    ASSERT_TRUE(RunUntil([&] { return completions.size() == std::size(cases); }));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AssetFile& f = files->File(Url(c.name));
        EXPECT_EQ(completions[c.name], 1);
        // The count survives the successful retry: one failure and one success make FailureCount 1
        // and two requests.
        EXPECT_EQ(f.FailureCount(), 1);
        EXPECT_NE(errors[c.name].find(c.errorPart), std::string::npos) << errors[c.name];
        EXPECT_EQ(f.Bytes(), test::MakePng(8, 8, static_cast<uint32_t>(c.fault)));
        EXPECT_TRUE(files->IsCached(f));
        EXPECT_EQ(host.RequestsFor(Path(c.name)), 2);
    }
    // The 503 answer comes with a delay of one second, the 404 with none. The delay is only
    // reported to the handler: retrying at once, as above, is allowed.
    EXPECT_EQ(retryAfter["busy.png"], 1.0);
    EXPECT_EQ(retryAfter["missing.png"], std::nullopt);
}

TEST_F(AssetFileManagerTest, WithoutAHandlerAFailureIsOneErrorLineAndNoCompletion) {
    // The host serves this without any fault, as a normal answer, so only a check of the content
    // against the .png name can reject it.
    host.Put(Path("a.png"), Bytes("<html>not a picture</html>"));
    auto files = MakeManager();
    engine::LogCapture log;
    bool completed = false;
    AssetFile& f = files->File(Url("a.png"));
    files->Load(f, [&](AssetFile&) { completed = true; });
    ASSERT_TRUE(RunUntil([&] { return f.State() == AssetFile::LoadState::Failed; }));
    // Extra frames after the failure, so a completion queued by mistake would have run before the
    // check below.
    world.Step(3);
    EXPECT_FALSE(completed);
    ASSERT_EQ(log.ErrorCount(), 1u);
    EXPECT_NE(log.Errors()[0].find("a.png"), std::string::npos) << log.Errors()[0];
    EXPECT_TRUE(FilesIn(temp / "cache").empty()) << "an error page is not cached as the picture";
}

// Redirects are followed only within the asset host. A second trusted host on another port
// stands for "elsewhere": a redirect there would succeed if it were followed, so only the
// host check can refuse it.
TEST_F(AssetFileManagerTest, TransferLimitsRefuseWhatBreaksThem) {
    std::filesystem::create_directories(temp / "elsewhere");
    test::AssetTestHost elsewhere(temp / "elsewhere");
    elsewhere.Put(Path("target.bin"), Bytes("from elsewhere"));
    {
        // The block closes both.pem, so the joined bundle is completely written before a manager
        // uses it.
        std::ofstream both(temp / "both.pem", std::ios::binary);
        for (const auto& pem : {host.CaBundle(), elsewhere.CaBundle()})
            both << std::ifstream(pem, std::ios::binary).rdbuf();
    }
    settings.transfer.caBundle = temp / "both.pem";
    // The limit is inclusive: 4096 bytes load, 5000 are refused.
    settings.transfer.maxFileBytes = 4096;
    host.Put(Path("big.bin"), std::vector<uint8_t>(5000, 1));
    host.Put(Path("bigchunked.bin"), std::vector<uint8_t>(5000, 2));
    host.Put(Path("fits.bin"), std::vector<uint8_t>(4096, 3));
    host.Put(Path("target.bin"), Bytes("moved here"));
    host.Redirect(Path("to-https.bin"), Url("target.bin"));
    host.Redirect(Path("relative.bin"), Path("target.bin"));
    // Two hops within the host: chain.bin leads to to-https.bin, which leads to target.bin.
    host.Redirect(Path("chain.bin"), Url("to-https.bin"));
    host.Redirect(Path("to-http.bin"), "http://127.0.0.1:1" + Path("target.bin"));
    host.Redirect(Path("away.bin"), elsewhere.Url(Path("target.bin")));
    // The first hop stays on the host and the second leaves it, so the rule has to hold at every
    // hop and not just for the first redirect.
    host.Redirect(Path("away-later.bin"), Url("away.bin"));
    // A chunked answer announces no length up front, so here the size limit can only work by
    // counting the bytes as they arrive.
    host.SetFaultPicker([this](const std::string& path, int) {
        return path == Path("bigchunked.bin") ? Fault::Chunked : Fault::None;
    });
    struct Case {
        const char* name;
        const char* error;  // part of the failure; null: it loads
    };
    const Case cases[] = {{"big.bin", "larger than 4096"},
                          {"bigchunked.bin", "larger than 4096"},
                          {"fits.bin", nullptr},
                          {"to-https.bin", nullptr},
                          {"relative.bin", nullptr},
                          {"chain.bin", nullptr},
                          {"to-http.bin", "away from the asset host"},
                          {"away.bin", "away from the asset host"},
                          {"away-later.bin", "away from the asset host"}};
    auto files = MakeManager();
    std::map<std::string, std::string> failed;
    // The handler drops retry, so a failure is final and each case ends in exactly one of failed
    // and loaded. The wait below relies on that: the two sizes add up to the number of cases.
    files->SetLoadErrorHandler(
        [&](AssetFile& f, std::function<void()>) { failed[f.FileName()] = f.Error(); });
    std::set<std::string> loaded;
    for (const auto& c : cases)
        files->Load(files->File(Url(c.name)), [&](AssetFile& f) { loaded.insert(f.FileName()); });
    ASSERT_TRUE(RunUntil([&] { return failed.size() + loaded.size() == std::size(cases); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loaded.count(c.name), c.error ? 0u : 1u) << failed[c.name];
        EXPECT_EQ(files->IsCached(Url(c.name)), !c.error);
        if (c.error) {
            EXPECT_NE(failed[c.name].find(c.error), std::string::npos) << failed[c.name];
            EXPECT_TRUE(files->File(Url(c.name)).Bytes().empty());
        } else if (std::string(c.name) != "fits.bin") {
            EXPECT_EQ(files->File(Url(c.name)).Bytes(), Bytes("moved here"));
        }
    }
    // A refused redirect must be stopped before the other host is contacted, not after its answer
    // has come in.
    EXPECT_EQ(elsewhere.RequestCount(), 0);
    // Four files load: fits.bin and the three redirected ones. Each redirected file is cached
    // under the URL that was asked for, so the same target content is stored three times.
    EXPECT_EQ(FilesIn(temp / "cache").size(), loaded.size()) << "nothing else is cached";
}

TEST_F(AssetFileManagerTest, TlsIsVerifiedAgainstTheConfiguredBundleOnly) {
    host.Put(Path("a.bin"), Bytes("x"));
    settings.transfer.caBundle.clear();  // the system's: it does not know the test host
    auto files = MakeManager();
    std::string error;
    files->SetLoadErrorHandler([&](AssetFile& f, std::function<void()>) { error = f.Error(); });
    // Loaded without a callback: the error handler alone reports the outcome, and it does not
    // retry, so the failure stands.
    files->Load(files->File(Url("a.bin")));
    ASSERT_TRUE(RunUntil([&] { return !error.empty(); }));
    EXPECT_NE(error.find("certificate"), std::string::npos) << error;
    EXPECT_FALSE(files->IsCached(Url("a.bin")));
}

TEST_F(AssetFileManagerTest, RefusedPathsMakeNoRequestAndSkipTheHandler) {
    // This file and the one outside the data folder really exist, so a refusal below cannot be
    // mistaken for a missing file.
    host.Put("/secret.bin", Bytes("secret"));
    std::ofstream(temp / "outside.bin") << "outside";
    auto files = MakeManager();
    int handled = 0;
    files->SetLoadErrorHandler([&](AssetFile&, std::function<void()> retry) {
        ++handled;
        retry();
    });
    engine::LogCapture log;
    // Each entry breaks one rule: a path that climbs out of the base folder, plain http, the right
    // port under another host name, a local file outside the data folder, and a path with no
    // scheme or host.
    const std::string refused[] = {
        host.Url(std::string(kBase) + "/../secret.bin"),
        "http://127.0.0.1/objects/sorane/Android/a.bin",
        "https://localhost:" + host.Origin().substr(host.Origin().rfind(':') + 1) + Path("a.bin"),
        "file://" + (temp / "outside.bin").string(),
        "/Texture/a.png",
    };
    bool completed = false;
    for (const auto& path : refused) {
        AssetFile& f = files->File(path);
        files->Load(f, [&](AssetFile&) { completed = true; });
        // Refusal is decided inside Load, so the state is Failed at once, with no frame stepped in
        // between.
        EXPECT_EQ(f.State(), AssetFile::LoadState::Failed) << path;
    }
    world.Step(3);
    EXPECT_FALSE(completed);
    // The handler above always retries, and a refused path would be refused again each time, so
    // such paths are only logged, one error line for each.
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(log.ErrorCount(), std::size(refused));
    EXPECT_EQ(host.RequestCount(), 0);
}

TEST_F(AssetFileManagerTest, LocalFilesBelowTheDataFolderLoadWithoutCacheOrNetwork) {
    std::filesystem::create_directories(temp / "data/assets");
    // The stream below is a temporary that closes at the end of its statement, so the file is
    // complete before the load starts.
    const auto png = test::MakePng(2, 2, 3);
    std::ofstream(temp / "data/assets/a.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto files = MakeManager();
    const std::string url = "file://" + (temp / "data/assets/a.png").string();
    AssetFile& f = files->File(url);
    bool done = false;
    files->Load(f, [&](AssetFile&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_TRUE(f.IsLocal());
    EXPECT_TRUE(files->IsLocal(url));
    // Loaded and yet not cached: a local file is read where it lies and never copied into the
    // cache folder.
    EXPECT_FALSE(f.IsCached());
    EXPECT_EQ(f.Bytes(), png);
    ASSERT_TRUE(f.Texture());
    EXPECT_TRUE(FilesIn(temp / "cache").empty());
    EXPECT_EQ(host.RequestCount(), 0);
}

TEST_F(AssetFileManagerTest, ProgressCountsTheLoadsOfOneBusySpell) {
    host.Put(Path("a.bin"), std::vector<uint8_t>(3000, 1));
    host.Put(Path("b.bin"), std::vector<uint8_t>(5000, 2));
    auto files = MakeManager();
    AssetFile& a = files->File(Url("a.bin"));
    AssetFile& b = files->File(Url("b.bin"));
    // Gives the size in advance, so the byte total is known before any header arrives. b.bin gets
    // no such hint, and its 5000 bytes are checked in the total only after it has loaded.
    a.SetPackageSize(3000);
    files->Load(a);
    // No frame has been stepped since Load, so the file counts as started but not done.
    auto p = files->Progress();
    EXPECT_EQ(p.filesTotal, 1u);
    EXPECT_EQ(p.filesDone, 0u);
    EXPECT_TRUE(p.totalKnown);
    EXPECT_EQ(p.bytesTotal, 3000u);
    files->Load(b);
    EXPECT_EQ(files->Progress().filesTotal, 2u);
    ASSERT_TRUE(RunUntil([&] { return a.IsLoaded() && b.IsLoaded(); }));
    // With nothing pending the finished numbers stay readable, 2 of 2 files and 3000 + 5000 bytes,
    // until the next load resets them.
    p = files->Progress();
    EXPECT_EQ(p.filesDone, 2u);
    EXPECT_EQ(p.filesTotal, 2u);
    EXPECT_TRUE(p.totalKnown);
    EXPECT_EQ(p.bytesReceived, 8000u);
    EXPECT_EQ(p.bytesTotal, 8000u);
    EXPECT_EQ(files->PendingCount(), 0u);

    host.Put(Path("c.bin"), std::vector<uint8_t>(10, 3));
    // The load that starts after an idle moment resets the counters: the total is 1 here, not 3.
    files->Load(files->File(Url("c.bin")));
    p = files->Progress();
    EXPECT_EQ(p.filesTotal, 1u) << "a new busy spell starts from zero";
    EXPECT_EQ(p.filesDone, 0u);
}

// What a crash or a power cut leaves behind must not be served after the restart.
TEST_F(AssetFileManagerTest, OpeningDiscardsCacheFilesThatAreNotCompleteAndRecorded) {
    const char* names[] = {"keep.bin", "cut.bin", "flipped.bin", "unrecorded.bin"};
    for (const char* name : names) host.Put(Path(name), std::vector<uint8_t>(1000, 7));
    {
        auto files = MakeManager();
        int done = 0;
        for (const char* name : names)
            files->Load(files->File(Url(name)), [&](AssetFile&) { ++done; });
        ASSERT_TRUE(RunUntil([&] { return done == 4; }));
    }
    const auto fileOf = [&](const char* name) {
        return temp / "cache" / scenario::AssetCache::NameFor(Url(name));
    };
    // Wrong length: 500 bytes left of 1000.
    std::filesystem::resize_file(fileOf("cut.bin"), 500);
    {
        // Right length but wrong content: the byte at offset 10 changes from 7 to 8, which a size
        // check alone would miss. Opening for both reading and writing keeps the other 999 bytes;
        // writing alone would truncate the file.
        std::fstream f(fileOf("flipped.bin"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(10);
        f.put(8);
    }
    {
        // The reverse case: the file on disk is whole, but the row that vouches for it is gone.
        engine::Statement st = db->Prepare("DELETE FROM asset_cache WHERE url = ?");
        st.BindText(1, Url("unrecorded.bin"));
        ASSERT_TRUE(st.Run());
    }
    // A partial download under its temporary name. half.bin was never loaded, so there is no row
    // for it either.
    std::ofstream(temp / "cache" / (scenario::AssetCache::NameFor(Url("half.bin")) + ".part"))
        << "half";

    ReopenDatabase();
    auto files = MakeManager();
    EXPECT_TRUE(files->IsCached(Url("keep.bin")));
    for (const char* name : {"cut.bin", "flipped.bin", "unrecorded.bin"})
        EXPECT_FALSE(files->IsCached(Url(name))) << name;
    // Discarded files are deleted from the folder, not merely ignored. With one name expected, the
    // listing order does not matter.
    EXPECT_EQ(FilesIn(temp / "cache"),
              std::vector<std::string>{fileOf("keep.bin").filename().string()});

    // The discarded ones load from the network again, whole.
    const int before = host.RequestCount();
    int done = 0;
    for (const char* name : names) files->Load(files->File(Url(name)), [&](AssetFile&) { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 4; }));
    // Only the three discarded files are fetched; keep.bin comes from the cache.
    EXPECT_EQ(host.RequestCount() - before, 3);
    for (const char* name : names)
        EXPECT_EQ(files->File(Url(name)).Bytes(), std::vector<uint8_t>(1000, 7));
}

TEST_F(AssetFileManagerTest, ACacheFileDamagedWhileRunningIsFetchedAgain) {
    host.Put(Path("a.bin"), Bytes("original"));
    {
        auto files = MakeManager();
        bool done = false;
        files->Load(files->File(Url("a.bin")), [&](AssetFile&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }
    // This manager opens while the cache file is still intact, so the check made at opening passes
    // and the damage that follows has to be noticed by the load itself.
    auto files = MakeManager();
    // The replacement has the same 8 bytes of length as the original text, so only comparing the
    // content reveals it.
    std::ofstream(temp / "cache" / scenario::AssetCache::NameFor(Url("a.bin"))) << "tampered";
    bool done = false;
    AssetFile& f = files->File(Url("a.bin"));
    files->Load(f, [&](AssetFile&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(f.Bytes(), Bytes("original"));
    // One request from the first run and one to replace the damaged copy. No error handler is set,
    // so the load falls back to the network on its own, then caches the fresh bytes.
    EXPECT_EQ(host.RequestCount(), 2);
    EXPECT_TRUE(files->IsCached(f));
}

TEST_F(AssetFileManagerTest, AtMostFourDownloadsRunAndDestroyingCancelsThem) {
    // The stall is far longer than the test should take, so the slots stay occupied and a
    // destructor that waited for the host would show as a long delay.
    host.SetStallSeconds(30);
    host.SetFaultPicker([](const std::string&, int) { return Fault::Stall; });
    for (int i = 0; i < 6; ++i)
        host.Put(Path(std::to_string(i) + ".bin"), std::vector<uint8_t>(100, 1));
    bool completed = false;
    {
        auto files = MakeManager();
        for (int i = 0; i < 6; ++i)
            files->Load(files->File(Url(std::to_string(i) + ".bin")),
                        [&](AssetFile&) { completed = true; });
        ASSERT_TRUE(RunUntil([&] { return host.RequestCount() == 4; }));
        // The stalls hold all four download slots; the other two wait their turn.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until) world.Step();
        // Still four after 300 ms of frames, while PendingCount covers the running and the waiting
        // files: 4 + 2.
        EXPECT_EQ(host.RequestCount(), 4);
        EXPECT_EQ(files->PendingCount(), 6u);
    }  // must not wait for the 30 s stalls
    // Frames after the manager is gone give any leftover queued completion a chance to run and set
    // the flag.
    world.Step(3);
    EXPECT_FALSE(completed);
    EXPECT_EQ(host.MaxInFlight(), 4);
    // Opening another manager clears unfinished downloads, so the folder is checked as it stands
    // after a restart: the cancelled transfers leave nothing behind.
    ReopenDatabase();
    auto files = MakeManager();
    EXPECT_TRUE(FilesIn(temp / "cache").empty());
}

}  // namespace
