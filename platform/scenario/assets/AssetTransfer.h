#pragma once
// One https download through libcurl, run on a worker thread: the bytes of one asset file or
// why there are none. The limits are settings so that tests can trust their own certificate
// and cut stalls short; the defaults are what the game ships with.
//
//   scenario::AssetTransferSettings settings;      // 10 s connect, 100 B/s over 15 s, ...
//   scenario::AssetTransfer::Progress progress;
//   std::atomic<bool> cancel{false};
//   auto result = scenario::AssetTransfer::Fetch(url, settings, progress, cancel);
//   if (!result.ok) ...  // result.error, result.status, result.retryAfterSeconds
//
// TLS verification is always on; only https is spoken, and a redirect is followed only to
// the host the URL names (same scheme, host and port); one to anywhere else fails the
// transfer with nothing delivered. A body beyond the size cap aborts the transfer. Only 2xx
// statuses succeed.
// Thread-safe: each thread keeps its own curl handle (and so its own connection cache).
// Not supported: other protocols, compressed transfer encodings, resuming, uploads.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace scenario {

struct AssetTransferSettings {
    // PEM file of the certificates to trust; empty: the system's.
    std::filesystem::path caBundle;
    long connectTimeoutSeconds = 10;
    // A transfer slower than this many bytes per second for lowSpeedSeconds is cut off.
    long lowSpeedBytesPerSecond = 100;
    long lowSpeedSeconds = 15;
    long fileTimeoutSeconds = 120;
    uint64_t maxFileBytes = 16u << 20;
    long maxRedirects = 5;
};

class AssetTransfer {
public:
    // Written by the worker, read by the main thread for the download screen.
    struct Progress {
        std::atomic<uint64_t> received{0};
        std::atomic<uint64_t> total{0};  // 0 while unknown
    };

    struct Result {
        bool ok = false;
        std::vector<uint8_t> bytes;
        long status = 0;  // the last HTTP status, 0 when none arrived
        std::string error;
        std::optional<double> retryAfterSeconds;  // from a Retry-After header of a failure
    };

    // `cancel` becoming true aborts the transfer within about a second.
    static Result Fetch(const std::string& url, const AssetTransferSettings& settings,
                        Progress& progress, const std::atomic<bool>& cancel);

    // Once per process, on the main thread, before any worker starts.
    static void GlobalInit();
};

}  // namespace scenario
