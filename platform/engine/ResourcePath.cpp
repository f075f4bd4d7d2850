/*
 * Turns a resource path into a file path in two steps. Check judges the text alone, part by part;
 * Resolve then follows links on disk and compares the result with the root. Either one explains a
 * refusal in `why`.
 */
#include "platform/engine/ResourcePath.h"

#include <system_error>

namespace engine {

bool ResourcePath::Check(std::string_view path, std::string& why) {
    if (path.empty()) {
        why = "is empty";
        return false;
    }
    if (path.front() == '/') {
        why = "is absolute; resource paths are relative to the resource folder";
        return false;
    }
    if (path.find('\\') != std::string_view::npos) {
        why = "contains '\\'; separate folders with '/'";
        return false;
    }
    // A string_view may hold a NUL, but system calls that take C strings would stop at it and open
    // another file than the one checked.
    if (path.find('\0') != std::string_view::npos) {
        why = "contains a NUL character";
        return false;
    }
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        // Catches "a//b" and also a trailing slash: after "a/" the last part is empty.
        if (part.empty()) {
            why = "has an empty part";
            return false;
        }
        if (part == "..") {
            why = "leaves the resource folder";
            return false;
        }
        if (part == ".") {
            why = "has a '.' part";
            return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::filesystem::path> ResourcePath::Resolve(const std::filesystem::path& root,
                                                           std::string_view path,
                                                           std::string_view extension,
                                                           std::string& why) {
    if (!Check(path, why)) return std::nullopt;
    std::filesystem::path file =
        root / std::filesystem::path(std::string(path) + std::string(extension));
    // A link inside the folder may still point out of it.
    std::error_code ec;
    // weakly_canonical resolves the part of a path that exists and normalises the rest, so a
    // missing file is no error here; callers test for it themselves.
    std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, ec);
    if (ec) realRoot = root.lexically_normal();
    std::filesystem::path realFile = std::filesystem::weakly_canonical(file, ec);
    if (ec) realFile = file.lexically_normal();
    auto r = realRoot.begin(), rEnd = realRoot.end();
    auto f = realFile.begin(), fEnd = realFile.end();
    // Comparing whole parts keeps "/data/res2/a" out of "/data/res", which a text prefix would let
    // in. A root written with a trailing slash ends in an empty part, where the loop stops.
    for (; r != rEnd && !r->empty(); ++r, ++f)
        if (f == fEnd || *f != *r) {
            why = "leads out of the resource folder through a link";
            return std::nullopt;
        }
    // The joined path is returned, with its links unresolved.
    return file;
}

}  // namespace engine
