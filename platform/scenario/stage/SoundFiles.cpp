/*
 * Maps a sound name to an existing file below the sound folder, refusing names that lead out
 * before the disk is asked.
 */
#include "platform/scenario/stage/SoundFiles.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace scenario {

namespace {

bool IsSoundFile(const std::filesystem::path& file) {
    // With an error code a failed query counts as no file instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

}  // namespace

std::filesystem::path SoundFiles::Find(const std::filesystem::path& soundFolder,
                                       const std::string& name) {
    if (name.empty()) return {};
    std::filesystem::path relative(name);
    if (relative.has_root_path()) return {};
    // Normalizing lets inner steps cancel: "Se/../Bgm/A" becomes "Bgm/A" and passes, "Se/../../A"
    // becomes "../A" and is refused.
    for (const auto& part : relative.lexically_normal())
        if (part == "..") return {};
    std::string extension = relative.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Other endings are part of the name: "Se/Coin.v2" is tried below as "Se/Coin.v2.ogg".
    if (extension == ".ogg" || extension == ".wav") {
        std::filesystem::path file = soundFolder / relative;
        return IsSoundFile(file) ? file : std::filesystem::path();
    }
    for (const char* ext : {".ogg", ".wav"}) {
        std::filesystem::path file = soundFolder / (name + ext);
        if (IsSoundFile(file)) return file;
    }
    return {};
}

}  // namespace scenario
