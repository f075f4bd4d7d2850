/*
 * Decides whether an asset path may be loaded, and turns an accepted one into a normalised Target.
 * Check sends file URLs to CheckLocal and everything else to CheckRemote. The constructor parses
 * the asset host with the same ParseHttps that later parses remote paths, so both sides are
 * normalised alike and can be compared part by part. Local paths are decoded, resolved on disk and
 * compared with the resolved data folder. A refusal returns no Target and puts the offending path
 * and the reason in the error string.
 */
#include "platform/scenario/assets/AssetPathPolicy.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace scenario {

namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kFile = "file://";

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// False on a malformed escape.
bool PercentDecode(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs two characters after the percent sign: "%4" at the end of the text is
        // refused, while "%41" just fits.
        if (i + 2 >= text.size()) return false;
        const int hi = HexValue(text[i + 1]);
        const int lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // For "%2F" this gives 2 * 16 + 15 = 47, which is '/'. The result is not decoded again, so
        // "%252e" yields the text "%2e".
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// The segments stay percent-encoded as they were written. When ParseHttps returns false the parts
// may be half filled and must not be used.
struct HttpsParts {
    std::string hostPort;
    std::vector<std::string> segments;
    std::string query;
};

// Splits an https URL and resolves its dot segments (percent-encoded ones too, since servers
// decode them).
bool ParseHttps(std::string_view url, HttpsParts& parts, std::string& why) {
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) {
            why = "contains a space or control character";
            return false;
        }
        if (c == '#' || c == '\\') {
            why = std::string("contains '") + c + "'";
            return false;
        }
    }
    if (!StartsWithNoCase(url, kHttps)) {
        why = "is not an https URL";
        return false;
    }
    std::string_view rest = url.substr(kHttps.size());
    // A query may follow the host directly, so the nearer of the two marks ends the authority.
    // With neither, both finds give npos and the whole rest is the authority.
    const size_t authorityEnd = std::min(rest.find('/'), rest.find('?'));
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (authority.empty()) {
        why = "has no host";
        return false;
    }
    if (authority.find('@') != std::string_view::npos) {
        why = "carries user information";
        return false;
    }
    std::string host = Lower(authority);
    std::string port;
    const size_t bracket = host.rfind(']');
    const size_t colon = host.rfind(':');
    // A colon inside brackets belongs to an IPv6 address: "[::1]" has no port, "[::1]:8443" has
    // port 8443.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        port = host.substr(colon + 1);
        host.resize(colon);
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            why = "has a malformed port";
            return false;
        }
        // Leading zeros go so that equal ports compare equal: "0443" becomes "443". The bound of
        // size - 1 keeps one digit of an all-zero port, so "000" becomes "0".
        port.erase(0, std::min(port.find_first_not_of('0'), port.size() - 1));
    }
    // The default port is dropped, so a host with ":443" and one without it give the same string.
    parts.hostPort = (port.empty() || port == "443") ? host : host + ":" + port;

    const size_t queryAt = rest.find('?');
    std::string_view path = rest.substr(0, queryAt);
    parts.query = queryAt == std::string_view::npos ? "" : std::string(rest.substr(queryAt + 1));
    parts.segments.clear();
    std::string decoded;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Doubled and trailing slashes vanish here: "a//b/" gives the segments a and b.
        if (segment.empty()) continue;
        if (!PercentDecode(segment, decoded)) {
            why = "has a malformed percent escape";
            return false;
        }
        // The length of 3 is needed because the set contains a NUL, which would otherwise end the
        // literal early. An escaped slash has to be refused because it would pass here as part of
        // one segment, though a server may split the path there.
        if (decoded.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
            why = "hides a separator in an escape";
            return false;
        }
        // The tests use the decoded text, so "%2e%2e" climbs one level just as ".." does.
        if (decoded == ".") continue;
        if (decoded == "..") {
            if (parts.segments.empty()) {
                why = "climbs above the host's root";
                return false;
            }
            parts.segments.pop_back();
            continue;
        }
        // The raw segment is kept, not the decoded one, so the URL rebuilt from it still carries
        // its escapes.
        parts.segments.emplace_back(segment);
    }
    return true;
}

// Compares whole path elements, so "/data2/a" is not below "/data". The folder itself does not
// count as below itself.
bool IsBelow(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // trailing separator of the folder
        if (i == inner.end() || *i != *o) return false;
    }
    return i != inner.end();
}

}  // namespace

AssetPathPolicy::AssetPathPolicy(std::string_view assetHost,
                                 const std::filesystem::path& dataFolder) {
    if (!assetHost.empty()) {
        HttpsParts parts;
        std::string why;
        // A host base that does not parse allows nothing remote rather than everything.
        if (ParseHttps(assetHost, parts, why) && parts.query.empty()) {
            hasHost_ = true;
            hostPort_ = parts.hostPort;
            basePath_ = std::move(parts.segments);
        }
    }
    if (!dataFolder.empty()) {
        std::error_code ec;
        auto canonical =
            std::filesystem::weakly_canonical(std::filesystem::absolute(dataFolder, ec), ec);
        // On an error the folder stays empty, and CheckLocal then refuses file URLs altogether.
        if (!ec) dataFolder_ = canonical;
    }
}

std::optional<AssetPathPolicy::Target> AssetPathPolicy::Check(std::string_view fullPath,
                                                              std::string& error) const {
    // Other schemes and bare paths go to CheckRemote too, where ParseHttps refuses them as not
    // https.
    if (StartsWithNoCase(fullPath, kFile)) return CheckLocal(fullPath, error);
    return CheckRemote(fullPath, error);
}

std::optional<AssetPathPolicy::Target> AssetPathPolicy::CheckRemote(std::string_view url,
                                                                    std::string& error) const {
    HttpsParts parts;
    std::string why;
    if (!ParseHttps(url, parts, why)) {
        error = std::string(url) + ": refused, the path " + why;
        return std::nullopt;
    }
    if (!hasHost_ || parts.hostPort != hostPort_) {
        error = std::string(url) + ": refused, the path leaves the asset host";
        return std::nullopt;
    }
    // The size test comes first because std::equal reads as many segments as the base has. It also
    // refuses the base folder itself. With the base objects/sorane, "objects/sorane/a" passes and
    // "objects/sorane2/a" does not. Segments are compared as written, so a differently escaped
    // spelling of the base is refused.
    if (parts.segments.size() <= basePath_.size() ||
        !std::equal(basePath_.begin(), basePath_.end(), parts.segments.begin())) {
        error = std::string(url) + ": refused, the path leaves the asset host's folder";
        return std::nullopt;
    }
    Target target;
    target.kind = Kind::Remote;
    target.url = "https://" + parts.hostPort;
    for (const auto& segment : parts.segments) target.url += "/" + segment;
    if (!parts.query.empty()) target.url += "?" + parts.query;
    return target;
}

std::optional<AssetPathPolicy::Target> AssetPathPolicy::CheckLocal(std::string_view url,
                                                                   std::string& error) const {
    std::string_view rest = url.substr(kFile.size());
    // Only the host name is removed; its slash stays as the start of the absolute path. Any other
    // host fails the next test, since the rest then does not begin with a slash.
    if (StartsWithNoCase(rest, "localhost/"))
        rest.remove_prefix(std::string_view("localhost").size());
    std::string decoded;
    if (rest.empty() || rest.front() != '/') {
        error = std::string(url) + ": refused, a file URL must name a local absolute path";
        return std::nullopt;
    }
    // The search for '?' and '#' runs before decoding, so a file name may still contain them as
    // "%3F" and "%23".
    if (rest.find_first_of("?#") != std::string_view::npos || !PercentDecode(rest, decoded) ||
        decoded.find('\0') != std::string::npos) {
        error = std::string(url) + ": refused, the file URL is malformed";
        return std::nullopt;
    }
    if (dataFolder_.empty()) {
        error = std::string(url) + ": refused, file URLs are allowed only below the data folder";
        return std::nullopt;
    }
    std::error_code ec;
    // Canonical resolves symbolic links too, so a link below the folder cannot lead out of it.
    const auto resolved = std::filesystem::weakly_canonical(std::filesystem::path(decoded), ec);
    if (ec || !IsBelow(resolved, dataFolder_)) {
        error = std::string(url) + ": refused, the path leaves the data folder";
        return std::nullopt;
    }
    Target target;
    target.kind = Kind::Local;
    target.url = "file://" + resolved.generic_string();
    // This is the resolved path that was compared with the data folder, not the spelling the
    // caller gave.
    target.localFile = resolved;
    return target;
}

}  // namespace scenario
