#include "platform/engine/PersistentData.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/engine/Log.h"

namespace engine {
namespace {

struct PathState {
    std::filesystem::path path;      // set by the host; empty for the default
    std::filesystem::path created;   // last folder made sure of
    std::filesystem::path reported;  // last folder whose failure was logged
    bool reportedNoHome = false;
};

PathState& Paths() {
    static PathState state;
    return state;
}

// An absolute value of the variable, or empty.
std::filesystem::path AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path p(value);
    return p.is_absolute() ? p : std::filesystem::path();
}

}  // namespace

void PersistentData::SetPath(const std::filesystem::path& path) {
    std::error_code ec;
    Paths().path = path.empty() ? path : std::filesystem::absolute(path, ec);
    if (ec) Paths().path = path;
}

std::filesystem::path PersistentData::DefaultPath() {
    if (std::filesystem::path xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty())
        return xdg / "novel";
    if (std::filesystem::path home = AbsoluteEnv("HOME"); !home.empty())
        return home / ".local" / "share" / "novel";
    // No usable home: keep the data beside the game rather than nowhere, and say so.
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    if (!std::exchange(Paths().reportedNoHome, true))
        Log::Error("PersistentData: neither XDG_DATA_HOME nor HOME is an absolute path; using " +
                   (here / "novel-data").string());
    return here / "novel-data";
}

std::filesystem::path PersistentData::Path() {
    PathState& s = Paths();
    std::filesystem::path path = s.path.empty() ? DefaultPath() : s.path;
    if (path == s.created) return path;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (!ec && std::filesystem::is_directory(path, ec)) {
        s.created = path;
    } else if (path != s.reported) {
        s.reported = path;
        Log::Error("PersistentData: cannot create the folder " + path.string() + " (" +
                   (ec ? ec.message() : std::string("not a folder")) + ")");
    }
    return path;
}

std::filesystem::path PersistentData::DatabasePath() {
    return Path() / "novel.db";
}

}  // namespace engine
