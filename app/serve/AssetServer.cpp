#include "app/serve/AssetServer.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

namespace app {

namespace fs = std::filesystem;

namespace {

// One GiB. Files are read into memory whole, so a larger one is refused with 403 before any buffer
// is made.
constexpr uint64_t kMaxFileBytes = 1ull << 30;
constexpr size_t kChunkBytes = 16 * 1024;

// The comparison is case-sensitive: "a.PNG" goes out as application/octet-stream.
std::string ContentTypeOf(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".json") return "application/json";
    if (ext == ".csv") return "text/csv; charset=utf-8";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    if (ext == ".ogg") return "audio/ogg";
    if (ext == ".wav") return "audio/wav";
    return "application/octet-stream";
}

// Whole seconds in UTC: time 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
std::string HttpDate(std::time_t when) {
    std::tm tm{};
    gmtime_r(&when, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return text;
}

// Accepts the one form HttpDate writes, with nothing after it; for other text the caller ignores
// the header. timegm reads the fields as UTC, where mktime would shift them by the local zone.
std::optional<std::time_t> ParseHttpDate(const std::string& text) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    if (!end || *end != '\0') return std::nullopt;
    return timegm(&tm);
}

// A strong validator from the bytes themselves: a file rewritten within one second, or put
// back with an old time, still gets a new one.
std::string EtagOf(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string tag = "\"";
    // Sixteen digest bytes make 32 hex digits. The quotes belong to the tag, because clients send
    // them back and the comparisons include them.
    for (unsigned int i = 0; i < 16 && i < length; ++i) {
        tag += kHex[digest[i] >> 4];
        tag += kHex[digest[i] & 15];
    }
    return tag + "\"";
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// If-None-Match compares weakly: "W/" on either side does not matter.
bool NoneMatchHits(const std::string& header, const std::string& etag) {
    std::string_view rest = header;
    while (!rest.empty()) {
        // Without a comma, npos makes substr take all that is left, and the emptied rest ends the
        // loop.
        const size_t comma = rest.find(',');
        std::string_view tag = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (tag == "*") return true;
        if (tag.starts_with("W/")) tag.remove_prefix(2);
        if (tag == etag) return true;
    }
    return false;
}

struct ByteRange {
    uint64_t first = 0;
    uint64_t length = 0;
};

// Answer turns these into status 200, 206 and 416.
enum class RangeAnswer { Whole, Part, Unsatisfiable };

// One "bytes=a-b", "bytes=a-" or "bytes=-n"; anything else (several ranges, other units,
// nonsense) is answered with the whole file, as a server may.
RangeAnswer ReadRange(const std::string& header, uint64_t size, ByteRange& range) {
    std::string_view spec = Trim(header);
    if (!spec.starts_with("bytes=")) return RangeAnswer::Whole;
    spec.remove_prefix(6);
    spec = Trim(spec);
    if (spec.find(',') != std::string_view::npos) return RangeAnswer::Whole;
    const size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return RangeAnswer::Whole;
    // Plain digits only, without sign or blanks. At most 18 of them, so the sum cannot overflow 64
    // bits; a longer number counts as nonsense.
    auto number = [](std::string_view digits, uint64_t& out) {
        if (digits.empty() || digits.size() > 18) return false;
        out = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            out = out * 10 + static_cast<uint64_t>(c - '0');
        }
        return true;
    };
    const std::string_view from = Trim(spec.substr(0, dash)), to = Trim(spec.substr(dash + 1));
    uint64_t a = 0, b = 0;
    // The last n bytes: "bytes=-500" of a 1200-byte file gives first 700, length 500. If n exceeds
    // the size, the range is the whole file but still answered as a part.
    if (from.empty()) {
        if (!number(to, b)) return RangeAnswer::Whole;
        if (b == 0 || size == 0) return RangeAnswer::Unsatisfiable;
        range.length = std::min(b, size);
        range.first = size - range.length;
        return RangeAnswer::Part;
    }
    if (!number(from, a)) return RangeAnswer::Whole;
    if (to.empty()) {
        // An empty file has no last byte, and size - 1 would wrap; the check against size below
        // then refuses the range.
        b = size == 0 ? 0 : size - 1;
    } else if (!number(to, b) || b < a) {
        return RangeAnswer::Whole;
    }
    if (a >= size) return RangeAnswer::Unsatisfiable;
    // An end past the file is pulled back: "bytes=1000-4999" of 1200 bytes becomes 1000 to 1199,
    // length 200.
    b = std::min(b, size - 1);
    range = {a, b - a + 1};
    return RangeAnswer::Part;
}

}  // namespace

// Shared by the owner's calls and the library's threads. It must outlive the server, whose
// handlers hold references to it; Stop joins the loop before anything here goes.
struct AssetServer::State {
    Options options;
    fs::path root;  // canonical
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> running{false};
    // Set by the server thread when its loop returns, so that Start does not wait for a loop that
    // failed.
    std::atomic<bool> loopEnded{false};
    int port = 0;
    std::mutex logMutex;
    // Bytes per second for each transfer; 0 means unpaced.
    std::atomic<uint64_t> rate{0};
    // Guards holdPath and holdBytes, which must change together. holdReached is atomic, so it can
    // be read without the lock.
    mutable std::mutex holdMutex;
    std::string holdPath;
    uint64_t holdBytes = 0;
    std::atomic<bool> holdReached{false};

    // How much of `wanted` bytes from `at` (a position in the file) of `path` may go now:
    // less when a hold lies ahead, 0 once it is reached.
    size_t HeldBack(const std::string& path, uint64_t at, size_t wanted) {
        std::lock_guard lock(holdMutex);
        // Compared with the path as requested, not the resolved file, so another spelling of the
        // same file is not held.
        if (holdPath.empty() || path != holdPath) return wanted;
        if (at >= holdBytes) {
            holdReached = true;
            return 0;
        }
        // With a hold at 1000, a request for 400 bytes at 900 gets 100; the next one, at 1000,
        // gets 0 and marks the hold as reached.
        return static_cast<size_t>(std::min<uint64_t>(wanted, holdBytes - at));
    }

    // options.log is called without the lock and may be entered from several server threads;
    // logMutex only covers stderr.
    void Log(const std::string& line) {
        if (options.log) {
            options.log(line);
            return;
        }
        std::lock_guard lock(logMutex);
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    // The file a request path names below the root, or the status that refuses it.
    int Resolve(const std::string& path, fs::path& file) const {
        if (path.empty() || path.front() != '/') return 400;
        if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
            return 403;
        // Built segment by segment. No segment contains a slash, so none can be an absolute path,
        // which would replace the root when appended.
        fs::path joined = root;
        size_t at = 1;
        while (at <= path.size()) {
            const size_t slash = std::min(path.find('/', at), path.size());
            const std::string_view segment = std::string_view(path).substr(at, slash - at);
            at = slash + 1;
            if (segment.empty() || segment == ".") continue;
            // Refused even where it would stay inside the root.
            if (segment == "..") return 403;
            joined /= segment;
        }
        std::error_code ec;
        // Resolves links and fails when the file does not exist, hence 404.
        const fs::path real = fs::canonical(joined, ec);
        if (ec) return 404;
        // Below the root after every link is followed, or not at all.
        const auto [rootEnd, realAt] =
            std::mismatch(root.begin(), root.end(), real.begin(), real.end());
        // Compared component by component, not as text: "/srv/data2" is not below "/srv/data".
        if (rootEnd != root.end()) return 403;
        if (!fs::is_regular_file(real, ec)) return 404;
        file = real;
        return 200;
    }

    // Runs on the library's threads, possibly several at once. The order matters: refusals first,
    // then the validators, then the conditional headers that can end in 304, and only then ranges,
    // so an unchanged file is not sent in part.
    void Answer(const httplib::Request& req, httplib::Response& res) {
        // The library would cut ranges out of the body once more after this handler; the
        // ranges are answered here, with If-Range and 416, so its copy is dropped. The
        // request object is the server's own, not a constant.
        const_cast<httplib::Request&>(req).ranges.clear();
        fs::path file;
        const int status = Resolve(req.path, file);
        if (status != 200) {
            res.status = status;
            return;
        }
        // Shared with the provider below, which runs after this function has returned. Tag and
        // body come from these same bytes, so a file rewritten during a transfer does not mix two
        // versions.
        auto bytes = std::make_shared<std::string>();
        std::error_code ec;
        const uint64_t size = fs::file_size(file, ec);
        if (ec || size > kMaxFileBytes) {
            res.status = ec ? 404 : 403;
            return;
        }
        {
            std::ifstream in(file, std::ios::binary);
            bytes->resize(size);
            // Also fails when the file has become shorter since its size was taken.
            if (size > 0 && !in.read(bytes->data(), static_cast<std::streamsize>(size))) {
                res.status = 500;
                return;
            }
        }
        const auto written = fs::last_write_time(file, ec);
        const std::time_t modified =
            ec ? std::time(nullptr)
               : std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
        const std::string etag = EtagOf(*bytes);
        const std::string lastModified = HttpDate(modified);
        // Set before the checks below, so that 304 and 416 answers carry the validators too.
        res.set_header("ETag", etag);
        res.set_header("Last-Modified", lastModified);
        res.set_header("Accept-Ranges", "bytes");
        // Cached copies are fine as long as they are checked first.
        res.set_header("Cache-Control", "no-cache");

        // When this header is present the date is not looked at, even if no tag matched: dates
        // have whole seconds and could call a file rewritten within one unchanged.
        if (req.has_header("If-None-Match")) {
            if (NoneMatchHits(req.get_header_value("If-None-Match"), etag)) {
                res.status = 304;
                return;
            }
        } else if (req.has_header("If-Modified-Since")) {
            const auto since = ParseHttpDate(req.get_header_value("If-Modified-Since"));
            // An unreadable date is ignored and the file is sent.
            if (since && modified <= *since) {
                res.status = 304;
                return;
            }
        }

        ByteRange range{0, size};
        res.status = 200;
        if (req.has_header("Range")) {
            // A partial copy made of another version would be a corrupt file: If-Range that
            // does not name this one asks for the whole.
            bool honoured = true;
            if (req.has_header("If-Range")) {
                const std::string ifRange = req.get_header_value("If-Range");
                // An exact comparison: unlike If-None-Match, a "W/" tag does not count here, since
                // joining parts needs identical bytes.
                honoured = ifRange == etag || ifRange == lastModified;
            }
            switch (honoured ? ReadRange(req.get_header_value("Range"), size, range)
                             : RangeAnswer::Whole) {
                case RangeAnswer::Whole:
                    range = {0, size};
                    break;
                case RangeAnswer::Part:
                    res.status = 206;
                    // The end is inclusive: first 700 and length 500 of 1200 bytes give "bytes
                    // 700-1199/1200".
                    res.set_header("Content-Range",
                                   "bytes " + std::to_string(range.first) + "-" +
                                       std::to_string(range.first + range.length - 1) + "/" +
                                       std::to_string(size));
                    break;
                case RangeAnswer::Unsatisfiable:
                    res.status = 416;
                    res.set_header("Content-Range", "bytes */" + std::to_string(size));
                    return;
            }
        }
        // Only an empty file gets here, as a part has at least one byte; there is nothing for a
        // provider to send.
        if (range.length == 0) {
            res.set_content("", ContentTypeOf(file));
            return;
        }
        // The library calls the provider repeatedly, with offset counted from the start of the
        // range, until range.length bytes are written. Returning false breaks the transfer off.
        res.set_content_provider(
            range.length, ContentTypeOf(file),
            [this, bytes, range, path = req.path](size_t offset, size_t length,
                                                  httplib::DataSink& sink) {
                if (stopping) return false;
                // Read anew on each call, so a changed rate applies from the next chunk.
                const uint64_t pace = rate.load();
                // A tenth of a second's worth at a time, so that a slow host's bytes flow
                // evenly and a stop finds a transfer in the middle.
                const size_t chunk =
                    pace > 0 ? static_cast<size_t>(std::clamp<uint64_t>(pace / 10, 1, kChunkBytes))
                             : kChunkBytes;
                size_t n = std::min({length, chunk, range.length - offset});
                n = HeldBack(path, range.first + offset, n);
                // Zero means a hold, because the library asks only while bytes remain. The
                // connection stays open and the hold is looked at again every 5 ms until it is
                // moved, lifted or the server stops.
                while (n == 0) {
                    if (stopping) return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    n = HeldBack(path, range.first + offset,
                                 std::min({length, chunk, range.length - offset}));
                }
                if (pace > 0) {
                    // At 50000 bytes per second a chunk is 5000 bytes and the pause 0.1 s; at 5
                    // per second it is one byte and 0.2 s. The pause comes before the write, so
                    // the first chunk is delayed as well, and the time spent writing comes on top.
                    const auto pause = std::chrono::duration<double>(double(n) / double(pace));
                    const auto until = std::chrono::steady_clock::now() + pause;
                    while (std::chrono::steady_clock::now() < until) {
                        // Waiting in short steps lets a stop end even a long pause quickly.
                        if (stopping) return false;
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                }
                return sink.write(bytes->data() + range.first + offset, n);
            });
    }
};

AssetServer::AssetServer(Options options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
    // Copied into the atomic, which SetRate may change later; a restart keeps the changed rate.
    state_->rate = state_->options.bytesPerSecond;
}

AssetServer::~AssetServer() {
    // A thread still joinable when State is destroyed would terminate the program.
    Stop();
}

// Returns true at once when already running, without looking at the options again. On failure the
// reason goes to error, if given, and Start may be tried again.
bool AssetServer::Start(std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    State& s = *state_;
    if (s.running) return true;
    std::error_code ec;
    // Resolve compares canonical file paths with this one, so it must be canonical too.
    s.root = fs::canonical(s.options.root, ec);
    if (ec || !fs::is_directory(s.root, ec)) {
        *error = s.options.root.string() + ": no such folder to serve";
        return false;
    }
    s.server = std::make_unique<httplib::SSLServer>(s.options.cert.c_str(), s.options.key.c_str());
    if (!s.server->is_valid()) {
        *error = s.options.cert.string() + ": the certificate or its key cannot be used";
        s.server.reset();
        return false;
    }
    // An idle connection is dropped after a second instead of occupying a worker thread.
    s.server->set_keep_alive_timeout(1);
    s.server->Get(R"(/.*)", [&s](const httplib::Request& req, httplib::Response& res) {
        s.Answer(req, res);
    });
    s.server->set_logger([&s](const httplib::Request& req, const httplib::Response& res) {
        // The announced length, not what was sent: a transfer broken off half way logs the same
        // number as a full one.
        std::string bytes = res.get_header_value("Content-Length");
        if (bytes.empty()) bytes = std::to_string(res.body.size());
        // Neither has a body, whatever length the header names.
        if (req.method == "HEAD" || res.status == 304) bytes = "0";
        s.Log(req.method + " " + req.path + " " + std::to_string(res.status) + " " + bytes);
    });
    // Started again after a stop: the same port, or the clients' URLs would name another.
    const int wanted = s.port > 0 ? s.port : s.options.port;
    // bind_to_any_port returns the port it chose, bind_to_port only whether it worked; both become
    // a port number or a value that is not positive.
    const int bound = wanted == 0 ? s.server->bind_to_any_port("127.0.0.1")
                      : s.server->bind_to_port("127.0.0.1", wanted) ? wanted
                                                                    : -1;
    if (bound <= 0) {
        // The port stays what it was: a restart after a stop asks for the same one again.
        *error = "127.0.0.1:" + std::to_string(wanted) + ": cannot listen there";
        s.server.reset();
        return false;
    }
    s.port = bound;
    // These flags must be set before the thread starts: a leftover stopping would end each
    // transfer at once, and clearing loopEnded later could wipe out the thread's own report.
    s.stopping = false;
    s.running = true;
    s.loopEnded = false;
    s.thread = std::thread([&s] {
        s.server->listen_after_bind();
        s.loopEnded = true;
    });
    // The library's stop() does nothing before its loop runs, so a Stop that came first
    // would wait for ever: Start returns once the loop is up (or has given up).
    while (!s.server->is_running() && !s.loopEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (s.loopEnded) {
        // Joined before the reset, since the thread works on the server object.
        s.thread.join();
        s.server.reset();
        s.running = false;
        *error = "127.0.0.1:" + std::to_string(s.port) + ": the server could not start";
        return false;
    }
    return true;
}

void AssetServer::Stop() {
    State& s = *state_;
    if (!s.running) return;
    // Set before stopping the library, so that transfers waiting in a hold or a pause give up;
    // otherwise the join below could wait on a held transfer for ever.
    s.stopping = true;
    s.server->stop();
    if (s.thread.joinable()) s.thread.join();
    s.server.reset();
    s.running = false;
    // A hold does not carry over into the next Start; the port and the rate do.
    HoldAt({}, 0);
}

void AssetServer::SetRate(uint64_t bytesPerSecond) {
    state_->rate = bytesPerSecond;
}

// Replaces any earlier hold and clears the reached mark in one locked step, so a transfer cannot
// pair the new path with the old count. An empty path lifts the hold, and a waiting transfer
// notices within about 5 ms. The bytes count from the start of the file, also for range requests.
void AssetServer::HoldAt(std::string path, uint64_t bytes) {
    std::lock_guard lock(state_->holdMutex);
    state_->holdPath = std::move(path);
    state_->holdBytes = bytes;
    state_->holdReached = false;
}

// True once a transfer has asked for bytes at or past the hold; stays so until the next HoldAt or
// a Stop.
bool AssetServer::HoldReached() const {
    return state_->holdReached;
}

bool AssetServer::IsRunning() const {
    return state_->running;
}

// 0 until a Start has bound a port; keeps its value after a Stop.
int AssetServer::Port() const {
    return state_->port;
}

// Useful only after a Start has bound a port, as it would otherwise name port 0.
std::string AssetServer::Origin() const {
    return "https://127.0.0.1:" + std::to_string(state_->port);
}

}  // namespace app
