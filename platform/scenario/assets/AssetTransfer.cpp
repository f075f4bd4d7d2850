#include "platform/scenario/assets/AssetTransfer.h"

#include "platform/scenario/sheets/TextUtil.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>

namespace scenario {

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct TransferState {
    AssetTransfer::Result* result;
    AssetTransfer::Progress* progress;
    const std::atomic<bool>* cancel;
    uint64_t maxBytes;
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    const size_t n = size * count;
    auto& bytes = state.result->bytes;
    if (bytes.size() + n > state.maxBytes) {
        state.tooLarge = true;
        return 0;  // makes curl fail with a write error
    }
    bytes.insert(bytes.end(), data, data + n);
    state.progress->received.store(bytes.size(), std::memory_order_relaxed);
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
        return n;
    }
    constexpr std::string_view kName = "retry-after:";
    if (line.size() > kName.size()) {
        bool match = true;
        for (size_t i = 0; i < kName.size() && match; ++i)
            match = std::tolower(static_cast<unsigned char>(line[i])) == kName[i];
        if (match) {
            const std::string value(TrimAsciiSpace(line.substr(kName.size())));
            if (!value.empty() && std::isdigit(static_cast<unsigned char>(value[0]))) {
                state.result->retryAfterSeconds = std::strtod(value.c_str(), nullptr);
            } else {
                const time_t when = curl_getdate(value.c_str(), nullptr);
                if (when != -1)
                    state.result->retryAfterSeconds =
                        std::max(0.0, std::difftime(when, std::time(nullptr)));
            }
        }
    }
    return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    auto& state = *static_cast<TransferState*>(user);
    if (total > 0)
        state.progress->total.store(static_cast<uint64_t>(total), std::memory_order_relaxed);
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
                                           Progress& progress, const std::atomic<bool>& cancel) {
    Result result;
    CURL* curl = ThreadHandle();
    if (!curl) {
        result.error = url + ": libcurl could not make a handle";
        return result;
    }
    // Reset keeps the connection cache, so one worker reuses its TLS connections.
    curl_easy_reset(curl);
    TransferState state{&result, &progress, &cancel, settings.maxFileBytes};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::string caBundle = settings.caBundle.string();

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
    std::string at = url;
    std::string refused;
    CURLcode code = CURLE_OK;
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
            refused = url + ": more than " + std::to_string(settings.maxRedirects) + " redirects";
            break;
        }
        at = next;
    }
    // The handle stays with the thread; drop pointers into this frame.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    if (!refused.empty()) {
        result.error = std::move(refused);
    } else if (state.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = url + ": larger than " + std::to_string(settings.maxFileBytes) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.error = url + ": cancelled";
    } else if (code != CURLE_OK) {
        result.error = url + ": " + (errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    } else if (result.status < 200 || result.status > 299) {
        result.error = url + ": HTTP status " + std::to_string(result.status);
        if (result.retryAfterSeconds)
            result.error += " (retry after " +
                            std::to_string(static_cast<long long>(*result.retryAfterSeconds)) +
                            " s)";
    } else {
        result.ok = true;
        return result;
    }
    result.bytes.clear();
    return result;
}

}  // namespace scenario
