#pragma once
// `novel lint`'s check of the files the story names: the picture of every drawing row (Bg,
// BgEvent, Sprite, Character and the commands built on them) is a file under the asset root,
// every gallery still (GalleryScreen._eventPictures of the loaded scene) is a picture of the
// file setting whose file is there, and every sound (Se, Bgm, Voice rows, the Voice column)
// is a file of the data folder's sound folder as the player looks it up (SoundFiles).
//
//   LintAssetChecks::Check({.dataFolder = "data", .manifest = m, .script = &script,
//                           .settings = &settings, .world = &world}, problems, &notes);
//
// A row's problem reads "file:line: Arg1: ..." naming the column that named it. Pictures are
// checked only on a local asset root (a "file:" asset host); a remote host offers no listing
// of its files, so that is said once in `notes` and the pictures are not checked. Not
// supported: pictures picked while the story runs (the avatar's layers, from parameters),
// pictures inside templates (those load as the template loads).
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace scenario {

class Manifest;
class ScenarioScript;
class SettingSheets;

class LintAssetChecks {
public:
    struct Input {
        std::filesystem::path dataFolder;
        const Manifest* manifest = nullptr;
        const ScenarioScript* script = nullptr;
        const SettingSheets* settings = nullptr;
        const engine::World* world = nullptr;  // the start scene's, for the gallery
    };

    static void Check(const Input& input, std::vector<std::string>& problems,
                      std::vector<std::string>* notes);

    // The folder a "file:" asset host names plus the platform folder; empty for any other
    // host. `remote` is set for an https host.
    static std::filesystem::path LocalAssetRoot(const std::filesystem::path& dataFolder,
                                                const Manifest& manifest, bool* remote = nullptr);
};

}  // namespace scenario
