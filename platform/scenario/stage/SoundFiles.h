#pragma once
// Where a scenario sound name is found on disk: the data folder's sound folder, the name a
// path below it without its extension (".ogg" first, then ".wav"; a name that carries one of
// them is taken as it is). The desktop player plays what this finds and `novel lint` reports
// the names it does not find, so both agree on what exists.
//
//   std::filesystem::path file = scenario::SoundFiles::Find(data / SoundFiles::kFolder, "Se/Coin");
//   if (file.empty()) ...   // neither sounds/Se/Coin.ogg nor sounds/Se/Coin.wav
//
// A name that leads out of the folder (absolute, or with a ".." step) finds nothing.
// Not supported: other formats, sounds on the asset host.
#include <filesystem>
#include <string>
#include <string_view>

namespace scenario {

class SoundFiles {
public:
    static constexpr std::string_view kFolder = "sounds";

    // The file the name plays, or empty when there is none.
    static std::filesystem::path Find(const std::filesystem::path& soundFolder,
                                      const std::string& name);
};

}  // namespace scenario
