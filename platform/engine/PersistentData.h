#pragma once
// The folder where the game keeps what must survive a restart: the database, the asset cache.
//
//   engine::PersistentData::SetPath(filesDir);  // the Android host passes the app's files dir
//   engine::Database db(engine::PersistentData::DatabasePath());
//
// Until a host sets a path, the desktop default applies: $XDG_DATA_HOME/novel, or
// ~/.local/share/novel when XDG_DATA_HOME is unset, empty or relative (XDG says a relative
// value is to be ignored). The folder is created by the first Path() or DatabasePath() call
// that sees it; one that cannot be created is reported once and still returned, so the
// Database falls back to memory and the game plays on.
//
// Not supported: use off the main thread (hand the path to workers), moving an open Database
// when the path changes (it stays on the old file).
#include <filesystem>

namespace engine {

class PersistentData {
public:
    // An empty path goes back to the default; a relative one is made absolute now, so a later
    // change of working folder does not move the data.
    static void SetPath(const std::filesystem::path& path);
    static std::filesystem::path Path();
    // Path() / "novel.db".
    static std::filesystem::path DatabasePath();
    // The desktop default, read from the environment on each call; creates nothing.
    static std::filesystem::path DefaultPath();
};

}  // namespace engine
