/*
 * Finds the pictures and sounds that built script rows and the loaded scene's galleries name but
 * that are not on disk. One pass takes picture paths from the drawing commands, a second looks
 * gallery stills up in the file settings, and a third looks sound names up in the data folder's
 * sound folder. Pictures need the local asset root worked out from the manifest, while sounds need
 * only the data folder. The three passes share one reporter that drops repeated messages.
 */
#include "platform/scenario/lint/LintAssetChecks.h"

#include <set>
#include <system_error>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/scenario/commands/CommandCharacter.h"
#include "platform/scenario/commands/CommandGraphic.h"
#include "platform/scenario/commands/CommandSound.h"
#include "platform/scenario/commands/CommandSprite.h"
#include "platform/scenario/runtime/ScenarioScript.h"
#include "platform/scenario/screens/GalleryScreen.h"
#include "platform/scenario/sheets/Manifest.h"
#include "platform/scenario/sheets/SettingSheets.h"
#include "platform/scenario/stage/SoundFiles.h"

namespace scenario {

namespace {

// With the error_code overload, a path that cannot be queried counts as absent instead of throwing
// and ending the lint.
bool AssetFileExists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

// The column whose cell chose the picture: a pattern (Character) or a file label (Sprite)
// in Arg2 when given, else the label in Arg1.
std::string_view PictureColumn(const ScenarioCommand& command) {
    // The casts also match classes derived from these two, so commands built on them follow the
    // same column rule.
    const bool usesArg2 = dynamic_cast<const CommandCharacter*>(&command) ||
                          dynamic_cast<const CommandSprite*>(&command);
    return usesArg2 && !command.Row().IsEmpty("Arg2") ? "Arg2" : "Arg1";
}

}  // namespace

// With data folder "data", platform "Android" and host "file:assets/", the slash is dropped,
// "assets" is joined to the folder and the result is "data/assets/Android". An empty path tells
// the caller that there is no local folder to look in.
std::filesystem::path LintAssetChecks::LocalAssetRoot(const std::filesystem::path& dataFolder,
                                                      const Manifest& manifest, bool* remote) {
    std::string host = manifest.assetHost;
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (remote) *remote = host.starts_with("https://");
    std::filesystem::path folder;
    if (host.starts_with("file://"))
        folder = host.substr(7);
    else if (host.starts_with("file:"))
        folder = dataFolder / host.substr(5);
    else
        return {};
    return (folder / manifest.platform).lexically_normal();
}

void LintAssetChecks::Check(const Input& input, std::vector<std::string>& problems,
                            std::vector<std::string>* notes) {
    // Script and settings are required, though manifest and world may be null: without a manifest
    // the root stays empty, and without a world the gallery pass is skipped.
    if (!input.script || !input.settings) return;
    std::set<std::string> seen;  // a wait step placed after a row carries the same row
    auto report = [&](std::string problem) {
        // The whole message is the key, so two rows naming the same missing file are both reported
        // as long as their row positions differ.
        if (seen.insert(problem).second) problems.push_back(std::move(problem));
    };

    bool remote = false;
    const std::filesystem::path root =
        input.manifest ? LocalAssetRoot(input.dataFolder, *input.manifest, &remote)
                       : std::filesystem::path();
    size_t pictures = 0;
    for (const auto& command : input.script->Commands()) {
        const auto* graphic = dynamic_cast<const CommandGraphic*>(command.get());
        if (!graphic) continue;
        for (const std::string& picture : graphic->Pictures()) {
            ++pictures;
            // An empty root skips the disk test only after the picture was counted, because the
            // note after the loop depends on that count.
            if (root.empty() || AssetFileExists(root / picture)) continue;
            report(command->ToErrorString(std::string(PictureColumn(*command)) +
                                          ": the picture file '" + picture +
                                          "' is not under the asset root " + root.string()));
        }
    }
    // Placed after the loop so that a script with many pictures yields a single note, and one
    // without pictures yields none.
    if (root.empty() && pictures > 0 && notes) {
        const std::string host = input.manifest ? input.manifest->assetHost : std::string();
        notes->push_back(host.empty() ? "manifest.json names no assetHost: the pictures the "
                                        "rows name were not checked"
                                      : "the asset host " + host +
                                            " has no listing of its files: the pictures "
                                            "the rows name were not checked");
    }

    if (input.world) {
        // The gallery is an object of the start scene (perhaps by way of a template in it).
        const std::string scene =
            input.manifest && !input.manifest->startScene.empty()
                ? input.manifest->scenesFolder + "/" + input.manifest->startScene + ".json: "
                : std::string();
        for (const GalleryScreen* gallery : input.world->FindObjectsOfType<GalleryScreen>(true)) {
            const std::string where =
                scene + "GalleryScreen '" + gallery->Owner().Path() + "': _eventPictures: ";
            for (const std::string& still : gallery->_eventPictures) {
                // This lookup needs no asset root, so unknown stills are reported even when the
                // host is remote; only the disk test below depends on the root.
                const FileSetting* file = input.settings->Graphic(still);
                if (!file) {
                    // A still whose setting was refused is passed over here, since "not contained"
                    // would be misleading for it.
                    if (!input.settings->FileWasRefused(still))
                        report(where + "the still '" + still +
                               "' is not contained in file setting");
                } else if (!root.empty() && !AssetFileExists(root / file->fileName))
                    report(where + "the still '" + still + "' is the picture file '" +
                           file->fileName + "', which is not under the asset root " +
                           root.string());
            }
        }
    }

    const std::filesystem::path sounds = input.dataFolder / SoundFiles::kFolder;
    auto checkSound = [&](const ScenarioCommand& command, std::string_view column) {
        const std::string name(command.Row().Cell(column));
        // An empty cell names no sound and is no problem; otherwise an empty result from the
        // lookup means that no file was found.
        if (name.empty() || !SoundFiles::Find(sounds, name).empty()) return;
        report(command.ToErrorString(std::string(column) + ": no sound '" + name + "' (" +
                                     (sounds / name).string() + ".ogg or .wav)"));
    };
    for (const auto& command : input.script->Commands()) {
        if (dynamic_cast<const CommandSound*>(command.get())) checkSound(*command, "Arg1");
        // Runs for every command, whatever its type, so a sound row with a bad Arg1 and a bad
        // Voice cell gives two problems.
        checkSound(*command, "Voice");
    }
}

}  // namespace scenario
