#pragma once
// `novel lint`'s downloadable chapters. Every chapter of a local ("file:") asset host is read
// through the game's own ChapterManager, so it is refused for what a download refuses it for
// (a web page in place of a file, a path outside the chapter's folder, rows that do not read,
// parameter rows in error), and what reads is joined to the booted engine as a download joins
// it (ScenarioEngine::AddChapter): the lint's checks then cover the chapter's rows, and its
// jumps to the base sheets' labels and its own parameters resolve.
//
//   LintChapters::Input input{.dataFolder = "data", .manifest = m, .scenesFolder = ...};
//   auto chapters = LintChapters::Read(input, host, problems, &notes);  // runs frames
//   engine.Boot(...);
//   LintChapters::Join(chapters, engine, rowLog, problems);
//   LintChapters::NameByDataFolder("data", problems);     // "assets/Android/Chapters/..."
//
// The chapters come in the order the chapter loaders list them (every "chapterUrlList" of
// the start scene, through its templates, then of the other templates and scenes), then
// every "chapter.json" under the asset root that no loader lists, each with a note. A remote
// asset host offers no listing: none is checked, and one note says so when loaders list
// chapters. A listed chapter that does not load, and a file of a chapter's "assets" that is
// not under the asset root, are problems of the chapter's manifest. Not supported: a listed
// chapter on another host than the data folder's (a note says it was left out).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class VirtualHost;
}

namespace scenario {

struct Chapter;
class Manifest;
class ScenarioEngine;

class LintChapters {
public:
    using ChapterPtr = std::shared_ptr<const Chapter>;

    struct Input {
        std::filesystem::path dataFolder;
        const Manifest* manifest = nullptr;
        std::filesystem::path scenesFolder;
        std::filesystem::path templatesFolder;
    };

    // The chapters that read, in order. Runs frames of `host` until each load has ended, so
    // call it while the World holds nothing that a frame would start.
    static std::vector<ChapterPtr> Read(const Input& input, engine::VirtualHost& host,
                                        std::vector<std::string>& problems,
                                        std::vector<std::string>* notes);

    // Adds them to `engine` in order. What the joins logged about a row goes to `rowLog`
    // ("file:line: ..."); what they logged beside the engine's boot errors about no row (a
    // sheet name loaded already) goes to `problems`.
    static void Join(const std::vector<ChapterPtr>& chapters, ScenarioEngine& engine,
                     std::vector<std::string>& rowLog, std::vector<std::string>& problems);

    // The data folder's file URLs in `texts` written as paths relative to it, as the base
    // sheets are named.
    static void NameByDataFolder(const std::filesystem::path& dataFolder,
                                 std::vector<std::string>& texts);
};

}  // namespace scenario
