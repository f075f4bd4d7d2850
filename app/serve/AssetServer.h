#pragma once
// The local asset host: a folder (the data folder's asset tree: chapters and the files the
// game downloads) served over HTTPS on loopback, as the real asset host serves them.
//
//   app::AssetServer::Options options;
//   options.root = "data/assets";
//   options.cert = files.cert;  options.key = files.key;   // ServeCertificate::Ensure
//   app::AssetServer server(options);
//   std::string error;
//   if (!server.Start(&error)) ...
//   settings.assetHost = server.Origin();                   // "https://127.0.0.1:<port>"
//
// GET and HEAD only. Each response carries ETag (from the content), Last-Modified and
// Accept-Ranges; If-None-Match (or, without it, If-Modified-Since) answers 304; one byte
// range (Range, with If-Range) answers 206 with Content-Range, or 416 when it lies past the
// end; several ranges get the whole file. A path with a ".." segment or a backslash, or one
// that leads (through a symbolic link) out of the root, is refused with 403; what is missing
// or not a regular file is 404. Every request is logged as "METHOD path status bytes".
// Port 0 takes a free port; Port() then tells which, and a Start after a Stop binds that same
// port again (the game's cache is keyed by URL). Stop (and the destructor) cuts off the
// transfers in flight and returns once the server's threads have ended.
//
// For tests of cut downloads: SetRate changes the pace of the bodies from now on, and
// HoldAt(path, n) lets the body of `path` stop after its first n bytes (counted from the
// file's start, also in a range) until the server stops; HoldReached tells that it got there.
// Not supported: other methods, listing folders, compression, files over 1 GiB.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace app {

class AssetServer {
public:
    struct Options {
        std::filesystem::path root;
        std::filesystem::path cert;
        std::filesystem::path key;
        int port = 0;
        // Bytes per second for each response body; 0: as fast as the socket takes them. A slow
        // host shows the download screen's progress, and lets a test stop it mid-file.
        uint64_t bytesPerSecond = 0;
        // One line per request, from the server's threads; empty: standard error.
        std::function<void(const std::string&)> log;
    };

    explicit AssetServer(Options options);
    ~AssetServer();
    AssetServer(const AssetServer&) = delete;
    AssetServer& operator=(const AssetServer&) = delete;

    // Binds 127.0.0.1 and starts answering; false with `error` naming what failed.
    bool Start(std::string* error);
    void Stop();
    bool IsRunning() const;
    int Port() const;
    // "https://127.0.0.1:<port>"
    std::string Origin() const;

    void SetRate(uint64_t bytesPerSecond);
    // Until the next Stop; an empty path holds nothing.
    void HoldAt(std::string path, uint64_t bytes);
    bool HoldReached() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace app
