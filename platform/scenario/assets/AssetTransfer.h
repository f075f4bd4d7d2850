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
//
// Given a side file, a transfer that is cut off keeps what it received there (with the
// response's ETag), and the next Fetch of the same side file asks only for the rest: a Range
// from the kept length with If-Range on that ETag, so a file changed on the host comes whole
// again (a 200 starts the side file over). A 416, or a 206 whose Content-Range does not start
// where the kept bytes end, drops the side file and the file is asked for whole at once. A
// response without a strong ETag keeps no side file (its parts could not be told apart from
// another version's); a success, a 4xx and a body over the size cap drop it. The bytes of a
// side file are never a result by themselves: only a whole answer is.
//
//   auto result = scenario::AssetTransfer::Fetch(url, settings, progress, cancel, sideFile);
//   if (result.resumedFrom > 0) ...  // the first resumedFrom bytes came from the side file
//
// Thread-safe: each thread keeps its own curl handle (and so its own connection cache); a
// side file another transfer is using is left to it (this one goes without).
// Not supported: other protocols, compressed transfer encodings, several ranges, uploads.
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
        // The length of the side file's bytes that the successful answer continued.
        uint64_t resumedFrom = 0;
    };

    // `cancel` becoming true aborts the transfer within about a second.
    // `sideFile` empty: no resuming.
    static Result Fetch(const std::string& url, const AssetTransferSettings& settings,
                        Progress& progress, const std::atomic<bool>& cancel,
                        const std::filesystem::path& sideFile = {});

    // Once per process, on the main thread, before any worker starts.
    static void GlobalInit();
};

}  // namespace scenario
