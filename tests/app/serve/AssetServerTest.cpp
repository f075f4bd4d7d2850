/*
 * Runs the asset server on a temporary folder and talks to it over HTTPS, with the game's own
 * asset client and with raw libcurl requests. The fixture makes a certificate, and a test then
 * writes files below root, starts a server and fetches from its origin. Server and transfers work
 * in real time on other threads, so tests step the world until a condition holds, and the request
 * log is shared under a mutex. Cached files, resumed transfers, range and validator headers,
 * refused paths and the life of the certificate are checked.
 */
#include "app/serve/AssetServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "app/serve/ServeCertificate.h"
#include "engine/RealTimeSteps.h"
#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/assets/AssetCache.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "scenario/AssetTestHost.h"

namespace fs = std::filesystem;
using scenario::AssetFile;

namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A file that cannot be opened gives an empty vector, not an error, so a comparison with the
// expected bytes is what reveals a missing file.
std::vector<uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates missing parent folders and replaces an existing file. The stream is a temporary, so the
// file is flushed and closed before the function returns and a server can read it at once.
void Write(const fs::path& file, const std::vector<uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Fixed seed, so equal sizes give equal bytes and a shorter pattern is the beginning of a longer
// one. The top byte of the state is taken because the low bits of such a generator repeat quickly.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = 12345;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

// One raw request through libcurl, for what the game's client never sends by itself.
struct Reply {
    // Stays 0 when no response arrived, for example after a failed handshake; the error then says
    // why.
    long status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string error;
};

// Performs one blocking request with a fresh handle that is given `ca` as its certificate bundle.
// Failures are returned in the reply, not asserted, so that callers can print them beside the
// status.
Reply Request(const std::string& url, const fs::path& ca, const std::vector<std::string>& headers,
              bool head = false) {
    Reply reply;
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    // Appending returns the list's head, which has to be kept. curl does not copy the list, so it
    // is freed after the transfer; with no headers it stays null, which curl accepts.
    for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    // The server must see ".." itself; curl would fold it away.
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_NOBODY, head ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // The plus sign turns the lambda into a plain function pointer, which a variadic C function
    // needs. The callback may run several times for one body, so it appends; returning less than
    // it was given would abort the transfer.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* user) {
            static_cast<Reply*>(user)->body.append(data, size * n);
            return size * n;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(
        curl, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t n, void* user) {
            std::string line(data, size * n);
            // Called for one header line at a time. The status line and the closing blank line
            // have no colon and are skipped. Splitting at the first colon keeps the colons inside
            // a Last-Modified time.
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (char& c : name)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                // For a value of nothing but line ends the search gives npos, and npos + 1 wraps
                // to 0, so the whole value is erased.
                value.erase(value.find_last_not_of("\r\n ") + 1);
                static_cast<Reply*>(user)->headers[name] = value;
            }
            return size * n;
        });
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
    if (curl_easy_perform(curl) != CURLE_OK) reply.error = errorBuffer;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}

class AssetServerTest : public ::testing::Test {
protected:
    // The served folder is one level below the temporary one, which leaves room for files that
    // must not be reachable. ASSERT cannot be used in a constructor, so a failure is recorded here
    // and certs stays empty.
    AssetServerTest() {
        root = temp.Path() / "assets";
        fs::create_directories(root);
        std::string error;
        auto made = app::ServeCertificate::Ensure(temp.Path() / "save", &error);
        EXPECT_TRUE(made) << error;
        if (made) certs = *made;
    }

    // Port 0 lets the server choose a free one, so tests do not collide. The log callback is
    // called while the test thread may be reading, hence the lock, and it captures the fixture,
    // which outlives servers made in a test body.
    app::AssetServer::Options ServerOptions(int port = 0, uint64_t rate = 0) {
        return {root, certs.cert, certs.key, port, rate, [this](const std::string& line) {
                    std::lock_guard lock(logMutex);
                    log.push_back(line);
                }};
    }
    // Returns a copy made under the lock, so the caller can search it while the server goes on
    // logging.
    std::vector<std::string> Log() {
        std::lock_guard lock(logMutex);
        return log;
    }

    // Frames with a short real sleep (the workers and the server run in real time) until
    // `done`, for at most `seconds`.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20.0) {
        return test::StepUntilReal(world, done, seconds);
    }

    // Each manager made in a test gets the same data and cache folders, so a second one finds what
    // the first one stored. The server's own certificate is its CA bundle.
    std::unique_ptr<scenario::AssetFileManager> Manager(const app::AssetServer& server) {
        scenario::AssetFileSettings settings;
        settings.assetHost = server.Origin();
        settings.dataFolder = temp.Path() / "data";
        settings.cacheFolder = temp.Path() / "cache";
        settings.transfer.caBundle = certs.cert;
        return std::make_unique<scenario::AssetFileManager>(world.GetWorld(), *db, settings);
    }

    // Declared before the members that keep files in it, so it is destroyed after them and the
    // database is closed before the folder goes.
    test::TempFolder temp;
    fs::path root;
    app::ServeCertificate::Files certs;
    engine::VirtualHost world;
    std::unique_ptr<engine::Database> db =
        std::make_unique<engine::Database>(temp.Path() / "novel.db");
    std::mutex logMutex;
    std::vector<std::string> log;
};

TEST_F(AssetServerTest, GameDownloadsOverItsOwnCertificateAndASecondStartFetchesNothing) {
    const auto png = test::MakePng(4, 3, 9);
    const auto sheet = Pattern(3000);
    Write(root / "Android/Texture/a.png", png);
    Write(root / "Android/Chapter1/story.csv", sheet);
    app::AssetServer server(ServerOptions());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    EXPECT_GT(server.Port(), 0) << "port 0 takes a free one and tells it";

    const std::string pngUrl = server.Origin() + "/Android/Texture/a.png";
    const std::string sheetUrl = server.Origin() + "/Android/Chapter1/story.csv";
    {
        // The block ends this manager's life before the database it refers to is closed and
        // reopened below.
        auto files = Manager(server);
        AssetFile& picture = files->File(pngUrl);
        AssetFile& story = files->File(sheetUrl);
        int done = 0;
        files->Load(picture, [&](AssetFile&) { ++done; });
        files->Load(story, [&](AssetFile&) { ++done; });
        // The callbacks arrive while the world is stepped, so the test has to keep running frames
        // and cannot simply wait.
        ASSERT_TRUE(RunUntil([&] { return done == 2; })) << picture.Error() << story.Error();
        EXPECT_EQ(picture.Bytes(), png);
        ASSERT_TRUE(picture.Texture());
        EXPECT_EQ(picture.Texture()->Width(), 4);
        EXPECT_EQ(story.Bytes(), sheet);
        for (const auto& [url, bytes] : {std::pair{pngUrl, png}, std::pair{sheetUrl, sheet}})
            EXPECT_EQ(ReadAll(temp.Path() / "cache" / scenario::AssetCache::NameFor(url)), bytes)
                << url << ": the cached file is the served bytes";
    }
    const auto lines = Log();
    // Two lines for two files: neither was asked for twice.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GET /Android/Chapter1/story.csv 200 3000"),
              lines.end())
        << "each request logged with method, path, status and bytes";

    // A restart on the same cache: everything comes from the disk.
    db.reset();  // the file is held exclusively: closed before it opens again
    db = std::make_unique<engine::Database>(temp.Path() / "novel.db");
    auto files = Manager(server);
    // Known right after construction, before any load, so the knowledge comes from the disk and
    // database and not from the earlier manager.
    EXPECT_TRUE(files->IsCached(pngUrl));
    int done = 0;
    files->Load(files->File(sheetUrl), [&](AssetFile& f) {
        EXPECT_EQ(f.Bytes(), sheet);
        ++done;
    });
    ASSERT_TRUE(RunUntil([&] { return done == 1; }));
    EXPECT_EQ(Log().size(), 2u) << "a second start downloads nothing";
}

TEST_F(AssetServerTest, OnlyAClientTrustingThatCertificateGetsThrough) {
    Write(root / "a.txt", Pattern(10));
    app::AssetServer server(ServerOptions());
    ASSERT_TRUE(server.Start(nullptr));
    // A second certificate made in the same way but in another folder, to show that being
    // self-signed by the same code is not enough.
    auto other = app::ServeCertificate::Ensure(temp.Path() / "elsewhere", nullptr);
    ASSERT_TRUE(other);
    struct Case {
        const char* name;
        fs::path ca;
        bool ok;
    };
    // An empty path stands for the system's certificates, which do not include this one.
    for (const Case& c : {Case{"its own certificate", certs.cert, true},
                          Case{"the system's certificates", {}, false},
                          Case{"another self-signed certificate", other->cert, false}}) {
        scenario::AssetTransferSettings settings;
        settings.caBundle = c.ca;
        scenario::AssetTransfer::Progress progress;
        std::atomic<bool> cancel{false};
        auto result =
            scenario::AssetTransfer::Fetch(server.Origin() + "/a.txt", settings, progress, cancel);
        EXPECT_EQ(result.ok, c.ok) << c.name << ": " << result.error;
        // The refusal has to come before any content is handed over.
        if (!c.ok) {
            EXPECT_TRUE(result.bytes.empty()) << c.name;
        }
    }
}

TEST_F(AssetServerTest, AnswersRangesValidatorsAndRefusesPathsOutsideTheFolder) {
    const auto bytes = Pattern(100);
    Write(root / "f.bin", bytes);
    // This file lies beside the served folder, so a path or link that leads to it has left the
    // root. One link below points there and the other stays inside.
    Write(temp.Path() / "secret.txt", Pattern(7));
    fs::create_directories(root / "dir");
    fs::create_symlink(temp.Path() / "secret.txt", root / "out.txt");
    fs::create_symlink(root / "f.bin", root / "in.bin");
    app::AssetServer server(ServerOptions());
    ASSERT_TRUE(server.Start(nullptr));
    const std::string url = server.Origin() + "/f.bin";

    // The plain reply comes first because its ETag and modification time are put into the
    // conditional requests of the table.
    const Reply whole = Request(url, certs.cert, {});
    ASSERT_EQ(whole.status, 200) << whole.error;
    EXPECT_EQ(whole.body, Text(bytes));
    EXPECT_EQ(whole.headers.at("accept-ranges"), "bytes");
    const std::string etag = whole.headers.at("etag");
    const std::string modified = whole.headers.at("last-modified");
    const std::string all = Text(bytes);

    struct Case {
        const char* name;
        std::string path;
        std::vector<std::string> headers;
        long status;
        std::string body;
        std::string contentRange;  // empty: none expected
    };
    // Range ends are inclusive, so 10-19 is ten bytes. For this 100-byte file a suffix of 5 starts
    // at 95, an end of 500 is cut to 99, and a start of 100 is already past the last byte, which
    // gives 416 and the bare size.
    const Case cases[] = {
        {"a middle range",
         "/f.bin",
         {"Range: bytes=10-19"},
         206,
         all.substr(10, 10),
         "bytes 10-19/100"},
        {"the rest from an offset",
         "/f.bin",
         {"Range: bytes=90-"},
         206,
         all.substr(90),
         "bytes 90-99/100"},
        {"a suffix", "/f.bin", {"Range: bytes=-5"}, 206, all.substr(95), "bytes 95-99/100"},
        {"an end past the file",
         "/f.bin",
         {"Range: bytes=95-500"},
         206,
         all.substr(95),
         "bytes 95-99/100"},
        {"a start past the end", "/f.bin", {"Range: bytes=100-"}, 416, "", "bytes */100"},
        {"If-Range naming this version",
         "/f.bin",
         {"Range: bytes=0-3", "If-Range: " + etag},
         206,
         all.substr(0, 4),
         "bytes 0-3/100"},
        {"If-Range naming another version",
         "/f.bin",
         {"Range: bytes=0-3", "If-Range: \"old\""},
         200,
         all,
         ""},
        {"several ranges get the whole", "/f.bin", {"Range: bytes=0-1,5-6"}, 200, all, ""},
        {"If-None-Match of this version", "/f.bin", {"If-None-Match: " + etag}, 304, "", ""},
        {"If-None-Match, weak, in a list",
         "/f.bin",
         {"If-None-Match: \"x\", W/" + etag},
         304,
         "",
         ""},
        {"If-None-Match of another", "/f.bin", {"If-None-Match: \"x\""}, 200, all, ""},
        {"If-Modified-Since its time", "/f.bin", {"If-Modified-Since: " + modified}, 304, "", ""},
        {"If-Modified-Since long ago",
         "/f.bin",
         {"If-Modified-Since: Sat, 01 Jan 2000 00:00:00 GMT"},
         200,
         all,
         ""},
        {"a link that stays inside", "/in.bin", {}, 200, all, ""},
        {"dot segments", "/../secret.txt", {}, 403, "", ""},
        {"encoded dot segments", "/%2e%2e/secret.txt", {}, 403, "", ""},
        {"a backslash", "/..%5csecret.txt", {}, 403, "", ""},
        {"a link out of the folder", "/out.txt", {}, 403, "", ""},
        {"an absolute path inside a path",
         "//" + (temp.Path() / "secret.txt").string(),
         {},
         404,
         "",
         ""},
        {"a missing file", "/none.bin", {}, 404, "", ""},
        {"a folder", "/dir", {}, 404, "", ""},
    };
    for (const Case& c : cases) {
        const Reply r = Request(server.Origin() + c.path, certs.cert, c.headers);
        EXPECT_EQ(r.status, c.status) << c.name << " " << r.error;
        // Refused replies may carry some text of their own, so they are searched for the secret's
        // bytes. The search would make no sense for the others, because f.bin begins with the same
        // seven bytes.
        if (c.status == 403 || c.status == 404) {
            EXPECT_EQ(r.body.find(Text(Pattern(7))), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(r.body, c.body) << c.name;
        }
        const auto range = r.headers.find("content-range");
        // A missing header is compared as an empty string, so cases without an expected range also
        // prove that none was sent.
        EXPECT_EQ(range == r.headers.end() ? "" : range->second, c.contentRange) << c.name;
    }
    // HEAD has to announce the length and validator of the full reply while sending no body.
    Reply head = Request(url, certs.cert, {}, true);
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    EXPECT_EQ(head.headers["content-length"], "100");
    EXPECT_EQ(head.headers["etag"], etag);

    // A new version of the file has a new validator, though its size and second are the same.
    auto changed = bytes;
    // Flipping one bit keeps the size at 100, so a validator built from size and whole seconds
    // alone could stay the same and wrongly give 304.
    changed[50] ^= 1;
    Write(root / "f.bin", changed);
    Reply again = Request(url, certs.cert, {"If-None-Match: " + etag});
    EXPECT_EQ(again.status, 200);
    EXPECT_NE(again.headers["etag"], etag);
}

// The host holds the body at byte 32768 and stops there; started again (on the same port, by
// itself), the retry asks for the rest only.
TEST_F(AssetServerTest, AFileCutOffByAStoppedServerResumesOnRetryAfterARestart) {
    const auto big = Pattern(192 * 1024);
    Write(root / "Android/Chapter2/big.bin", big);
    // A limited rate and a hold at a fixed byte make the cut happen at a known place, not wherever
    // timing would put it.
    auto server = std::make_unique<app::AssetServer>(ServerOptions(0, 96 * 1024));
    ASSERT_TRUE(server->Start(nullptr));
    const int port = server->Port();
    const std::string url = server->Origin() + "/Android/Chapter2/big.bin";
    const fs::path cached = temp.Path() / "cache" / scenario::AssetCache::NameFor(url);
    // The partial download is kept under a name of its own, apart from the finished cache file, so
    // the two can be checked separately.
    const fs::path side =
        scenario::AssetCache::SideFileIn(temp.Path() / "cache", scenario::AssetCache::NameFor(url));

    auto files = Manager(*server);
    std::function<void()> retry;
    int failures = 0;
    files->SetLoadErrorHandler([&](AssetFile&, std::function<void()> again) {
        ++failures;
        retry = std::move(again);  // as a retry dialog keeps it until the player taps
    });
    AssetFile& file = files->File(url);
    bool done = false;
    // Set before the load starts, so the transfer cannot run past the hold.
    server->HoldAt("/Android/Chapter2/big.bin", 32 * 1024);
    files->Load(file, [&](AssetFile&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return server->HoldReached(); }));
    // The server having sent the bytes does not mean that the client has them. Stopping before
    // they arrive would leave a shorter partial file than the one checked below.
    ASSERT_TRUE(RunUntil([&] { return files->Progress().bytesReceived >= 32 * 1024; }));
    server->Stop();
    ASSERT_TRUE(RunUntil([&] { return failures == 1; })) << "the cut-off transfer fails";
    EXPECT_FALSE(done);
    EXPECT_EQ(file.State(), AssetFile::LoadState::Failed);
    EXPECT_FALSE(files->IsCached(url));
    EXPECT_FALSE(fs::exists(cached)) << "no partial file in the cache";
    const auto kept = ReadAll(side);  // the ETag's line, then the bytes that arrived
    // The first newline ends the ETag's line. Later ones may belong to the file's content and must
    // not be taken for it.
    const auto newline = std::find(kept.begin(), kept.end(), '\n');
    ASSERT_NE(newline, kept.end());
    EXPECT_EQ(std::vector<uint8_t>(newline + 1, kept.end()),
              std::vector<uint8_t>(big.begin(), big.begin() + 32 * 1024));

    server->SetRate(0);
    ASSERT_TRUE(server->Start(nullptr));
    // The port is part of the URL, and the cache name is made from the URL, so the retry depends
    // on getting the same one back.
    EXPECT_EQ(server->Port(), port) << "the same port again";
    retry();
    ASSERT_TRUE(RunUntil([&] { return done; })) << file.Error();
    // The retry finished without calling the error handler a second time.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(file.Bytes(), big);
    EXPECT_EQ(ReadAll(cached), big);
    EXPECT_FALSE(fs::exists(side));
    const auto lines = Log();
    // 192 KiB less the 32 KiB already kept leaves 160 KiB. Status 206 with that byte count proves
    // that the retry did not fetch the beginning again.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "GET /Android/Chapter2/big.bin 206 " + std::to_string(160 * 1024)),
              lines.end());
}

TEST(ServeCertificateTest, KeptAcrossStartsPrivateAndRemadeWhenItNoLongerDoes) {
    test::TempFolder temp;
    std::string error;
    auto first = app::ServeCertificate::Ensure(temp.Path(), &error);
    ASSERT_TRUE(first) << error;
    struct stat st {};
    ASSERT_EQ(::stat(first->key.c_str(), &st), 0);
    // The mask keeps the permission bits alone: the owner may read and write, nobody else has
    // access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto cert = ReadAll(first->cert);

    auto second = app::ServeCertificate::Ensure(temp.Path(), &error);
    ASSERT_TRUE(second);
    EXPECT_EQ(ReadAll(second->cert), cert) << "kept, so a client that trusts it goes on doing so";

    ::chmod(first->key.c_str(), 0644);
    // Called for its effect on the existing key file: the mode set just above must be narrowed
    // again.
    ASSERT_TRUE(app::ServeCertificate::Ensure(temp.Path(), &error));
    ASSERT_EQ(::stat(first->key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a key readable by others is narrowed";

    // The temporary stream closes at the end of this statement, so Ensure reads the damaged key
    // from the disk.
    std::ofstream(first->key, std::ios::trunc) << "not a key\n";
    auto remade = app::ServeCertificate::Ensure(temp.Path(), &error);
    ASSERT_TRUE(remade) << error;
    EXPECT_NE(ReadAll(remade->cert), cert) << "a damaged pair is replaced";
    // Starting a server with the new pair shows that certificate and key are usable together,
    // which a mere difference from the old bytes would not.
    app::AssetServer server(
        {temp.Path(), remade->cert, remade->key, 0, 0, [](const std::string&) {}});
    EXPECT_TRUE(server.Start(&error)) << error;
}

}  // namespace
