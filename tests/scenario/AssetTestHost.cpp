/*
 * Runs a small HTTPS server on a loopback port inside the test process, serving bytes that a test
 * registers and misbehaving when asked to. An acceptor thread gives each connection its own
 * thread, which answers requests in a loop from the registered files, redirects, etags and the
 * fault picker. Test and connection threads meet in State, where `mutex` guards the tables and
 * counters and `connectionsMutex` the thread list. Shutdown has a fixed order: stop flag,
 * acceptor, connections, then listener and TLS context. MakePng builds pictures from a seed
 * without an image library.
 */
#include "scenario/AssetTestHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace test {

namespace {

// A self-signed P-256 certificate for 127.0.0.1, valid for a day.
void MakeCertificate(const std::filesystem::path& certPath, const std::filesystem::path& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("openssl: cannot make a key");
    // The version field counts from zero, so 2 means X.509 v3, which the extensions below need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Clients match an IP address against the subject alternative name, so the first entry is
    // needed for the host check. CA:TRUE lets a client load this same certificate as its root.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    X509_sign(cert, key, EVP_sha256());
    FILE* f = std::fopen(certPath.c_str(), "wb");
    PEM_write_X509(f, cert);
    std::fclose(f);
    f = std::fopen(keyPath.c_str(), "wb");
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(cert);
    EVP_PKEY_free(key);
}

// CRC-32 as PNG uses it, bit by bit with the low bit first. Because the value is inverted on entry
// and on return, a result can be passed back as `crc` to continue over more data.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, but the checksum covers the type and the data. So `start` is
// taken after the length is written.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> MakePng(int width, int height, uint32_t seed) {
    std::vector<uint8_t> raw;
    // The + 1 keeps seed 0 from starting at 0, where the xorshift steps would go on producing
    // zeros. The same size and seed give the same bytes.
    uint32_t x = seed * 2654435761u + 1;
    for (int row = 0; row < height; ++row) {
        raw.push_back(0);  // filter: none
        for (int i = 0; i < width * 4; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            raw.push_back(static_cast<uint8_t>(x));
        }
    }
    // zlib stream of stored blocks: no compressor needed.
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block holds at most 65535 bytes, so 70000 raw bytes become blocks of 65535 and
    // 4465. The `at == 0` test lets empty data through once for its final block, and the break
    // then ends the loop.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        // The length and then its complement, low byte first: 18 bytes give 12 00 ed ff.
        z.push_back(static_cast<uint8_t>(n)), z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n)), z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
        if (n == 0) break;
    }
    // Adler-32 over the uncompressed bytes, which ends a zlib stream. Unlike the block lengths it
    // is stored high byte first.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    Put32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

struct AssetTestHost::State {
    SSL_CTX* ctx = nullptr;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;

    // The flag is held by shared_ptr because the list moves its entries when it grows or shrinks,
    // while the thread still has to write to it. It is set as the thread's last act, so a join
    // after it is short.
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex connectionsMutex;
    std::vector<Connection> connections;

    // Guards the tables, settings and counters below. It is separate from connectionsMutex, so
    // joining threads under that one cannot block a thread that is still answering.
    mutable std::mutex mutex;
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, std::string> redirects;
    std::map<std::string, std::string> etags;
    std::map<std::string, std::vector<std::string>> rangesAsked;
    std::map<std::string, int> requestsFor;
    std::map<Fault, int> faults;
    FaultPicker picker;
    double stallSeconds = 3.0;
    int requests = 0;
    int inFlight = 0;
    int maxInFlight = 0;

    // Waits until `fd` is readable; false when the host stops or `seconds` pass first.
    bool WaitReadable(int fd, double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Polls in slices of 20 ms so that a stop is noticed soon. A hang-up also counts as
        // readable, and the read that follows then reports the end.
        while (!stopping && std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            const int n = ::poll(&p, 1, 20);
            if (n > 0) return true;
            if (n < 0 && errno != EINTR) return false;
        }
        return false;
    }

    // Sends nothing until the stall time has passed, the client hangs up (so that the
    // in-flight count follows the client) or the host stops.
    void Stall(int fd) {
        double seconds;
        {
            // Only the copy is made under the lock, since waiting with it held would block the
            // other requests.
            std::lock_guard lock(mutex);
            seconds = stallSeconds;
        }
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!stopping && std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN | POLLRDHUP, 0};
            if (::poll(&p, 1, 10) > 0) return;
        }
    }

    static bool Write(SSL* ssl, const void* data, size_t size) {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            const int n = SSL_write(ssl, p, static_cast<int>(std::min<size_t>(size, 1 << 20)));
            if (n <= 0) return false;
            p += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    static bool Write(SSL* ssl, const std::string& text) {
        return Write(ssl, text.data(), text.size());
    }

    // The value of a header of a request head ("" when it has none).
    static std::string HeaderOf(const std::string& head, const std::string& name) {
        // The leading line break ties the match to the start of a line, so "Range" is not found
        // inside "If-Range". Case and the single space must match exactly.
        const std::string key = "\r\n" + name + ": ";
        const size_t at = head.find(key);
        if (at == std::string::npos) return {};
        const size_t from = at + key.size();
        return head.substr(from, head.find("\r\n", from) - from);
    }

    // Reads one request head; the path, or empty when the connection ends first.
    std::string ReadRequest(SSL* ssl, int fd, std::string& buffer, std::string& head) {
        for (;;) {
            const size_t end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                // The line break is put back so that HeaderOf finds an end for the last header.
                // Bytes after the head stay in `buffer` for the next request on this connection.
                head = buffer.substr(0, end) + "\r\n";
                buffer.erase(0, end + 4);
                const size_t a = head.find(' ');
                const size_t b = head.find(' ', a + 1);
                if (a == std::string::npos || b == std::string::npos) return {};
                // "GET /a/b.png?v=2 HTTP/1.1" gives "/a/b.png": the query is cut off, so files are
                // looked up by plain path.
                std::string path = head.substr(a + 1, b - a - 1);
                return path.substr(0, path.find('?'));
            }
            // Bytes that OpenSSL has already decrypted do not show up in poll, so SSL_pending is
            // asked first; otherwise a request that has arrived could sit out the 5 seconds.
            if (SSL_pending(ssl) == 0 && !WaitReadable(fd, 5.0)) return {};
            char chunk[4096];
            const int n = SSL_read(ssl, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    // Answers one request; false when the connection is to end.
    bool Answer(SSL* ssl, int fd, const std::string& path, const std::string& head) {
        Fault fault = Fault::None;
        std::vector<uint8_t> body;
        bool found = false;
        std::string redirect;
        std::string etag;
        const std::string range = HeaderOf(head, "Range");
        const std::string ifRange = HeaderOf(head, "If-Range");
        {
            // Shared data is read and counted in one locked step, and the body is copied because
            // Respond changes it. Sending happens without the lock, so a stalled answer does not
            // hold up the others.
            std::lock_guard lock(mutex);
            rangesAsked[path].push_back(
                range.empty() ? std::string()
                              : range + (ifRange.empty() ? "" : " If-Range: " + ifRange));
            if (auto it = etags.find(path); it != etags.end()) etag = it->second;
            ++requests;
            maxInFlight = std::max(maxInFlight, ++inFlight);
            const int attempt = requestsFor[path]++;
            if (auto it = redirects.find(path); it != redirects.end()) redirect = it->second;
            if (auto it = files.find(path); it != files.end()) {
                found = true;
                body = it->second;
            }
            // The picker runs with the mutex held, so it must not call host methods that lock it
            // again. `attempt` counts from 0 for each path, and a redirected path gets no fault.
            if (picker && redirect.empty()) fault = picker(path, attempt);
            if (fault != Fault::None) ++faults[fault];
        }
        // A range is honoured only for a path with an etag, and only if If-Range is absent or
        // equal to it. When the etag has changed from "a" to "b", a request with If-Range "a" gets
        // the whole new file with 200.
        const bool keep =
            Respond(ssl, fd, fault, found, redirect, body, etag,
                    etag.empty() || (!ifRange.empty() && ifRange != etag) ? std::string() : range);
        std::lock_guard lock(mutex);
        --inFlight;
        return keep;
    }

    // `range`: the Range to honour ("" for the whole file).
    bool Respond(SSL* ssl, int fd, Fault fault, bool found, const std::string& redirect,
                 std::vector<uint8_t>& body, const std::string& etag, const std::string& range) {
        const auto text = [&](const char* status, const std::string& content, const char* type,
                              const std::string& extra = {}) {
            return Write(ssl, std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
                                  "\r\nContent-Length: " + std::to_string(content.size()) + "\r\n" +
                                  extra + "\r\n" + content);
        };
        if (!redirect.empty())
            return text("302 Found", "moved", "text/plain", "Location: " + redirect + "\r\n");
        if (!found || fault == Fault::NotFound)
            return text("404 Not Found", "not found", "text/plain");
        // These faults replace the answer or damage the body before the head is written, so a
        // Content-Length, where one is sent, fits the body. The second switch below breaks off
        // after the head instead.
        switch (fault) {
            case Fault::Unavailable:
                return text("503 Service Unavailable", "busy", "text/plain", "Retry-After: 1\r\n");
            case Fault::HtmlPage:
                return text("200 OK",
                            "<!DOCTYPE html><html><body>Service Unavailable</body></html>",
                            "text/html");
            case Fault::CorruptPicture:
                body[1] ^= 0xff;
                body.resize(body.size() / 2);
                break;
            case Fault::Chunked: {
                if (!Write(ssl, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"))
                    return false;
                // Each piece is preceded by its size in hex: 40000 bytes go out as 4000, 4000 and
                // 1c40. The client is given no total length in advance.
                for (size_t at = 0; at < body.size(); at += 16 * 1024) {
                    const size_t n = std::min<size_t>(body.size() - at, 16 * 1024);
                    char size[32];
                    std::snprintf(size, sizeof size, "%zx\r\n", n);
                    if (!Write(ssl, size) || !Write(ssl, body.data() + at, n) ||
                        !Write(ssl, "\r\n"))
                        return false;
                }
                return Write(ssl, "0\r\n\r\n");
            }
            default:
                break;
        }
        std::string status = "200 OK";
        std::string extra = etag.empty() ? "" : "ETag: " + etag + "\r\nAccept-Ranges: bytes\r\n";
        const size_t size = body.size();
        // Only the open form such as "bytes=60-" is honoured; a range with an end gets the whole
        // file. Of 100 bytes it yields "bytes 60-99/100" and a 40-byte body, while a start of 100
        // or more gets 416.
        if (range.starts_with("bytes=") && range.ends_with("-") && fault != Fault::IgnoreRange) {
            const size_t from = std::stoul(range.substr(6));
            if (from >= size)
                return text("416 Range Not Satisfiable", "", "text/plain",
                            "Content-Range: bytes */" + std::to_string(size) + "\r\n");
            status = "206 Partial Content";
            // Answers 206 with the file from byte 0, so a client that appends without reading
            // Content-Range would spoil its copy.
            if (fault == Fault::WrongPart) {
                extra += "Content-Range: bytes 0-" + std::to_string(size - 1) + "/" +
                         std::to_string(size) + "\r\n";
            } else {
                extra += "Content-Range: bytes " + std::to_string(from) + "-" +
                         std::to_string(size - 1) + "/" + std::to_string(size) + "\r\n";
                body.erase(body.begin(), body.begin() + static_cast<long>(from));
            }
        }
        const std::string head = "HTTP/1.1 " + status +
                                 "\r\nContent-Type: application/octet-stream\r\n"
                                 "Content-Length: " +
                                 std::to_string(body.size()) + "\r\n" + extra + "\r\n";
        if (!Write(ssl, head)) return false;
        switch (fault) {
            case Fault::Reset: {
                // A zero linger makes close send a reset instead of a clean end.
                linger l{1, 0};
                setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                return false;
            }
            case Fault::Stall:
                Stall(fd);
                return false;
            case Fault::ShortBody:
                // The head has promised the full size, so the connection ends with half the body
                // missing.
                Write(ssl, body.data(), body.size() / 2);
                return false;
            default:
                return Write(ssl, body.data(), body.size());
        }
    }

    void Serve(int fd) {
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        if (WaitReadable(fd, 5.0) && SSL_accept(ssl) == 1) {
            std::string buffer, head;
            for (;;) {
                const std::string path = ReadRequest(ssl, fd, buffer, head);
                if (path.empty() || !Answer(ssl, fd, path, head)) break;
            }
        }
        // SSL_set_fd leaves the socket to the caller, so freeing the SSL object does not close it.
        SSL_free(ssl);
        ::close(fd);
    }

    void Accept() {
        while (!stopping) {
            if (!WaitReadable(listener, 0.1)) {
                Reap(false);
                continue;
            }
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            auto done = std::make_shared<std::atomic<bool>>(false);
            std::lock_guard lock(connectionsMutex);
            connections.push_back({std::thread([this, fd, done] {
                                       Serve(fd);
                                       *done = true;
                                   }),
                                   done});
        }
    }

    // Joins finished connection threads (all of them when stopping).
    void Reap(bool all) {
        std::lock_guard lock(connectionsMutex);
        for (auto it = connections.begin(); it != connections.end();) {
            // Joining under the lock cannot deadlock, because connection threads do not take
            // connectionsMutex. With `all`, stopping is already set, and their polling waits end
            // on it.
            if (all || *it->done) {
                it->thread.join();
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }
};

AssetTestHost::AssetTestHost(const std::filesystem::path& folder)
    : cert_(folder / "host-cert.pem"), key_(folder / "host-key.pem"), state_(new State) {
    // A client that hangs up mid-write must not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    MakeCertificate(cert_, key_);
    State& s = *state_;
    s.ctx = SSL_CTX_new(TLS_server_method());
    if (!s.ctx || SSL_CTX_use_certificate_file(s.ctx, cert_.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(s.ctx, key_.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("openssl: cannot load the test certificate");
    s.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left at 0, so the system picks a free one and getsockname reads it back. Hosts
    // running side by side do not collide.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (s.listener < 0 ||
        ::bind(s.listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(s.listener, 64) != 0 ||
        ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("cannot listen on loopback");
    s.port = ntohs(addr.sin_port);
    // Started last, when the context, listener and port are in place. State lives on the heap, so
    // the reference stays valid for the thread.
    s.acceptor = std::thread([&s] { s.Accept(); });
}

AssetTestHost::~AssetTestHost() {
    // The acceptor is joined first so that no connection is added during the final Reap. The
    // listener and the context are released after the threads that use them.
    state_->stopping = true;
    state_->acceptor.join();
    state_->Reap(true);
    ::close(state_->listener);
    SSL_CTX_free(state_->ctx);
}

std::string AssetTestHost::Origin() const {
    return "https://127.0.0.1:" + std::to_string(state_->port);
}

// Replaces a file from the next request on; an answer under way sends its own copy.
void AssetTestHost::Put(const std::string& path, std::vector<uint8_t> bytes) {
    std::lock_guard lock(state_->mutex);
    state_->files[path] = std::move(bytes);
}

void AssetTestHost::Redirect(const std::string& path, const std::string& location) {
    std::lock_guard lock(state_->mutex);
    state_->redirects[path] = location;
}

// Setting an etag also switches on range requests for the path.
void AssetTestHost::SetEtag(const std::string& path, std::string etag) {
    std::lock_guard lock(state_->mutex);
    state_->etags[path] = std::move(etag);
}

std::vector<std::string> AssetTestHost::RangesAsked(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->rangesAsked.find(path);
    return it == state_->rangesAsked.end() ? std::vector<std::string>() : it->second;
}

void AssetTestHost::SetFaultPicker(FaultPicker picker) {
    std::lock_guard lock(state_->mutex);
    state_->picker = std::move(picker);
}

void AssetTestHost::SetStallSeconds(double seconds) {
    std::lock_guard lock(state_->mutex);
    state_->stallSeconds = seconds;
}

int AssetTestHost::RequestCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

int AssetTestHost::RequestsFor(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->requestsFor.find(path);
    return it == state_->requestsFor.end() ? 0 : it->second;
}

int AssetTestHost::FaultCount(Fault fault) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->faults.find(fault);
    return it == state_->faults.end() ? 0 : it->second;
}

// The highest number of answers under way at the same time since the host started; it is not
// reset.
int AssetTestHost::MaxInFlight() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxInFlight;
}

}  // namespace test
