#pragma once
// A local HTTPS asset host on loopback for the asset file tests: serves files from memory
// with a certificate made at run time, counts requests, and injects the faults a phone meets
// on a bad network when a test asks for them.
//
//   test::AssetTestHost host(temp.Path());
//   host.Put("/objects/sorane/Android/a.png", pngBytes);
//   settings.transfer.caBundle = host.CaBundle();
//   ... load host.Url("/objects/sorane/Android/a.png") ...
//   EXPECT_EQ(host.RequestCount(), 1);
//
// A file given an ETag (SetEtag) is served as a host with ranges serves it: the ETag on every
// answer, and "Range: bytes=N-" (with an If-Range naming that ETag, or none) answered 206
// with the rest, or 416 when N lies at or past the end.
//
// Written on OpenSSL's own server API: Debian's cpp-httplib is a compiled library that the
// test binary does not link. One thread per connection, keep-alive, GET only.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test {

class AssetTestHost {
public:
    enum class Fault {
        None,
        Reset,           // the connection is reset after the headers
        Unavailable,     // 503 with "Retry-After: 1"
        ShortBody,       // half the body, then the connection closes
        Stall,           // headers, then nothing until the stall time has passed
        HtmlPage,        // 200 with an HTML page in place of the file
        CorruptPicture,  // the file with a damaged signature, cut to half
        NotFound,        // 404
        Chunked,         // the file sent in chunks, without a length up front
        IgnoreRange,     // the whole file with 200, whatever part was asked for
        WrongPart,       // 206 for a part from the file's start, not the one asked for
    };
    // Decides each request's fault from its path and how many requests that path had before.
    using FaultPicker = std::function<Fault(const std::string& path, int attempt)>;

    // Writes its certificate and key into `folder`.
    explicit AssetTestHost(const std::filesystem::path& folder);
    ~AssetTestHost();
    AssetTestHost(const AssetTestHost&) = delete;
    AssetTestHost& operator=(const AssetTestHost&) = delete;

    // "https://127.0.0.1:<port>"
    std::string Origin() const;
    std::string Url(const std::string& path) const { return Origin() + path; }
    // The self-signed certificate, to be trusted as the CA bundle.
    const std::filesystem::path& CaBundle() const { return cert_; }

    void Put(const std::string& path, std::vector<uint8_t> bytes);
    // A 302 from `path` to `location`.
    void Redirect(const std::string& path, const std::string& location);
    void SetEtag(const std::string& path, std::string etag);
    void SetFaultPicker(FaultPicker picker);
    void SetStallSeconds(double seconds);

    int RequestCount() const;
    int RequestsFor(const std::string& path) const;
    // The Range and If-Range a path's requests asked with, in order ("" when none), as
    // "bytes=100- If-Range: \"v1\"".
    std::vector<std::string> RangesAsked(const std::string& path) const;
    int FaultCount(Fault fault) const;
    // The most requests that were being answered at one moment.
    int MaxInFlight() const;

private:
    struct State;
    std::filesystem::path cert_;
    std::filesystem::path key_;
    std::unique_ptr<State> state_;
};

// A small valid PNG (RGBA, `width` × `height`) whose pixels follow `seed`.
std::vector<uint8_t> MakePng(int width, int height, uint32_t seed);

}  // namespace test
