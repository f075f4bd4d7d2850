#include "platform/scenario/assets/AssetTransfer.h"

#include "platform/scenario/sheets/TextUtil.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>

namespace scenario {

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// What a side file holds: the ETag of the answer its bytes came from, on the first line, then
// the bytes in the order they arrived.
struct KeptPart {
    std::string etag;
    std::vector<uint8_t> bytes;
};

bool IsStrongEtag(std::string_view tag) {
    return tag.size() >= 2 && tag.front() == '"' && tag.back() == '"';
}

std::optional<KeptPart> ReadSideFile(const std::filesystem::path& file, uint64_t maxBytes) {
    std::ifstream in(file, std::ios::binary);
    KeptPart part;
    if (!in || !std::getline(in, part.etag) || !IsStrongEtag(part.etag)) return std::nullopt;
    part.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (part.bytes.empty() || part.bytes.size() >= maxBytes) return std::nullopt;
    return part;
}

void DropSideFile(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

// The side files transfers are writing now; a second transfer of the same one goes without.
class SideFileClaim {
public:
    explicit SideFileClaim(const std::filesystem::path& file) : file_(file.string()) {
        if (file_.empty()) return;
        std::lock_guard lock(Mutex());
        held_ = Claims().insert(file_).second;
    }
    ~SideFileClaim() {
        if (!held_) return;
        std::lock_guard lock(Mutex());
        Claims().erase(file_);
    }
    SideFileClaim(const SideFileClaim&) = delete;
    SideFileClaim& operator=(const SideFileClaim&) = delete;
    bool Held() const { return held_; }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::set<std::string>& Claims() {
        static std::set<std::string> claims;
        return claims;
    }
    std::string file_;
    bool held_ = false;
};

struct TransferState {
    AssetTransfer::Result* result = nullptr;
    AssetTransfer::Progress* progress = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    uint64_t maxBytes = 0;
    bool tooLarge = false;

    // The answer arriving now; each response of a redirect chain starts them anew.
    std::string etag;
    std::string contentRange;
    bool bodyStarted = false;

    // Resuming: the side file (null: none), the bytes asked to be continued (empty: the
    // whole file was asked for), whether this answer continues them, and where its body goes.
    const std::filesystem::path* sideFile = nullptr;
    std::vector<uint8_t> kept;
    bool continued = false;
    bool badRange = false;
    int sideFd = -1;

    uint64_t Base() const { return continued ? kept.size() : 0; }

    void CloseSide() {
        if (sideFd >= 0) ::close(sideFd);
        sideFd = -1;
    }
    // Stops writing the side file and removes it: its bytes cannot be continued.
    void AbandonSide() {
        CloseSide();
        if (sideFile) DropSideFile(*sideFile);
    }
};

// The header's value when `line` is that header (its name in lower case, with the colon).
std::optional<std::string> HeaderValue(std::string_view line, std::string_view name) {
    if (line.size() < name.size()) return std::nullopt;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return std::nullopt;
    return std::string(TrimAsciiSpace(line.substr(name.size())));
}

std::optional<uint64_t> ReadHeaderNumber(std::string_view digits) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return value;
}

// "bytes A-B/T" continuing `from`: A must be `from` and B the last byte of the T.
bool ContinuesAt(std::string_view range, uint64_t from) {
    if (!range.starts_with("bytes ")) return false;
    range.remove_prefix(6);
    const size_t dash = range.find('-'), slash = range.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
        return false;
    const auto first = ReadHeaderNumber(range.substr(0, dash));
    const auto last = ReadHeaderNumber(range.substr(dash + 1, slash - dash - 1));
    const auto total = ReadHeaderNumber(range.substr(slash + 1));
    return first && last && total && *first == from && *last + 1 == *total && *last >= *first;
}

// The first body bytes of the final answer are here: where they go.
void StartBody(TransferState& state) {
    state.bodyStarted = true;
    const long status = state.result->status;
    if (status == 206) {
        // Only the rest of the kept bytes was asked for; any other part would splice two
        // pieces that do not belong together.
        if (state.kept.empty() || !ContinuesAt(state.contentRange, state.kept.size())) {
            state.badRange = true;
            return;
        }
        state.continued = true;
        state.sideFd = ::open(state.sideFile->c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        return;
    }
    if (status < 200 || status > 299 || !state.sideFile) return;
    // The whole file (the host changed it, or has no ranges): the side file starts over.
    state.continued = false;
    if (!IsStrongEtag(state.etag)) {
        DropSideFile(*state.sideFile);
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(state.sideFile->parent_path(), ec);
    state.sideFd = ::open(state.sideFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string head = state.etag + "\n";
    if (state.sideFd >= 0 &&
        ::write(state.sideFd, head.data(), head.size()) != static_cast<ssize_t>(head.size()))
        state.AbandonSide();
}

void WriteSide(TransferState& state, const char* data, size_t n) {
    while (n > 0 && state.sideFd >= 0) {
        const ssize_t written = ::write(state.sideFd, data, n);
        if (written < 0 && errno == EINTR) continue;
        // A full disk costs the resume, not the download.
        if (written <= 0) {
            state.AbandonSide();
            return;
        }
        data += written;
        n -= static_cast<size_t>(written);
    }
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    const size_t n = size * count;
    if (!state.bodyStarted) StartBody(state);
    if (state.badRange) return 0;  // makes curl fail with a write error
    auto& bytes = state.result->bytes;
    if (state.Base() + bytes.size() + n > state.maxBytes) {
        state.tooLarge = true;
        return 0;
    }
    bytes.insert(bytes.end(), data, data + n);
    WriteSide(state, data, n);
    state.progress->received.store(state.Base() + bytes.size(), std::memory_order_relaxed);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    // Each response of a redirect chain starts with its status line; only the last one counts.
    if (line.starts_with("HTTP/")) {
        state.result->retryAfterSeconds.reset();
        state.result->bytes.clear();
        const size_t space = line.find(' ');
        state.result->status =
            space == std::string_view::npos
                ? 0
                : static_cast<long>(ReadHeaderNumber(line.substr(space + 1, 3)).value_or(0));
        state.etag.clear();
        state.contentRange.clear();
        state.bodyStarted = false;
        return n;
    }
    if (auto etag = HeaderValue(line, "etag:")) {
        state.etag = std::move(*etag);
    } else if (auto range = HeaderValue(line, "content-range:")) {
        state.contentRange = std::move(*range);
    } else if (auto value = HeaderValue(line, "retry-after:"); value && !value->empty()) {
        if (std::isdigit(static_cast<unsigned char>((*value)[0]))) {
            state.result->retryAfterSeconds = std::strtod(value->c_str(), nullptr);
        } else {
            const time_t when = curl_getdate(value->c_str(), nullptr);
            if (when != -1)
                state.result->retryAfterSeconds =
                    std::max(0.0, std::difftime(when, std::time(nullptr)));
        }
    }
    return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    auto& state = *static_cast<TransferState*>(user);
    if (total > 0)
        state.progress->total.store(state.Base() + static_cast<uint64_t>(total),
                                    std::memory_order_relaxed);
    return state.cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

// "scheme://host:port" of an absolute URL in lower case (the port filled in when the URL
// leaves it out); empty when it does not parse.
std::string OriginOf(const std::string& url) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return {};
    std::string origin;
    for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* text = nullptr;
        if (curl_url_get(parsed.get(), part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK || !text)
            return {};
        std::string piece(text);
        curl_free(text);
        for (char& c : piece) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        origin += piece;
        origin += part == CURLUPART_SCHEME ? "://" : part == CURLUPART_HOST ? ":" : "";
    }
    return origin;
}

CURL* ThreadHandle() {
    thread_local std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    return handle.get();
}

}  // namespace

void AssetTransfer::GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

AssetTransfer::Result AssetTransfer::Fetch(const std::string& url,
                                           const AssetTransferSettings& settings,
                                           Progress& progress, const std::atomic<bool>& cancel,
                                           const std::filesystem::path& sideFile) {
    Result result;
    CURL* curl = ThreadHandle();
    if (!curl) {
        result.error = url + ": libcurl could not make a handle";
        return result;
    }
    // Reset keeps the connection cache, so one worker reuses its TLS connections.
    curl_easy_reset(curl);
    TransferState state;
    state.result = &result;
    state.progress = &progress;
    state.cancel = &cancel;
    state.maxBytes = settings.maxFileBytes;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::string caBundle = settings.caBundle.string();

    const SideFileClaim claim(sideFile);
    std::string ifRange;
    if (claim.Held()) {
        state.sideFile = &sideFile;
        if (auto part = ReadSideFile(sideFile, settings.maxFileBytes)) {
            state.kept = std::move(part->bytes);
            ifRange = "If-Range: " + part->etag;
        } else {
            DropSideFile(sideFile);
        }
    }

    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are followed here, not by curl, so that each one is checked against the
    // host first: a body from elsewhere would be cached under the asset host's URL.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!caBundle.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, settings.fileTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(settings.maxFileBytes));
    // Worker threads: no signals for timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);

    const std::string origin = OriginOf(url);
    std::string refused;
    CURLcode code = CURLE_OK;
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(nullptr, curl_slist_free_all);
    // The first attempt continues the side file when there is one; a host that cannot
    // continue it (416, or a part from elsewhere) is asked once more for the whole file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool resume = !state.kept.empty();
        const std::string range = std::to_string(state.kept.size()) + "-";
        headers.reset(resume ? curl_slist_append(nullptr, ifRange.c_str()) : nullptr);
        curl_easy_setopt(curl, CURLOPT_RANGE, resume ? range.c_str() : nullptr);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        state.continued = false;
        state.badRange = false;
        state.bodyStarted = false;
        refused.clear();
        std::string at = url;
        for (long redirects = 0;; ++redirects) {
            curl_easy_setopt(curl, CURLOPT_URL, at.c_str());
            code = curl_easy_perform(curl);
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
            char* location = nullptr;
            if (code != CURLE_OK || result.status < 300 || result.status > 399 ||
                curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
                break;
            const std::string next = location;
            if (origin.empty() || OriginOf(next) != origin) {
                refused = url + ": redirected to " + next + ", away from the asset host; refused";
                break;
            }
            if (redirects >= settings.maxRedirects) {
                refused =
                    url + ": more than " + std::to_string(settings.maxRedirects) + " redirects";
                break;
            }
            at = next;
        }
        state.CloseSide();
        if (!resume || !refused.empty() || (!state.badRange && result.status != 416)) break;
        state.AbandonSide();
        state.kept.clear();
        result.bytes.clear();
    }
    // The handle stays with the thread; drop pointers into this frame.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_RANGE, nullptr);

    if (!refused.empty()) {
        result.error = std::move(refused);
    } else if (state.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        state.AbandonSide();
        result.error = url + ": larger than " + std::to_string(settings.maxFileBytes) + " bytes";
    } else if (state.badRange) {
        state.AbandonSide();
        result.error = url + ": the host answered a part that was not asked for (" +
                       (state.contentRange.empty() ? "no Content-Range" : state.contentRange) + ")";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.error = url + ": cancelled";
    } else if (code != CURLE_OK) {
        result.error = url + ": " + (errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    } else if (result.status < 200 || result.status > 299) {
        // The file is gone or refused: what was kept of it is of no more use.
        if (result.status >= 400 && result.status <= 499) state.AbandonSide();
        result.error = url + ": HTTP status " + std::to_string(result.status);
        if (result.retryAfterSeconds)
            result.error += " (retry after " +
                            std::to_string(static_cast<long long>(*result.retryAfterSeconds)) +
                            " s)";
    } else {
        if (state.sideFile) DropSideFile(sideFile);
        if (state.continued) {
            result.resumedFrom = state.kept.size();
            result.bytes.insert(result.bytes.begin(), state.kept.begin(), state.kept.end());
        }
        result.ok = true;
        return result;
    }
    result.bytes.clear();
    return result;
}

}  // namespace scenario
