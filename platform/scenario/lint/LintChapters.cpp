#include "platform/scenario/lint/LintChapters.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/engine/Database.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/Chapter.h"
#include "platform/scenario/assets/ChapterManager.h"
#include "platform/scenario/lint/LintAssetChecks.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/sheets/Manifest.h"

namespace scenario {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The field of the game's chapter loaders that lists the chapters their buttons download.
constexpr std::string_view kChapterUrlList = "chapterUrlList";
// Loads of local files end within milliseconds; this only keeps a stuck one from hanging.
constexpr auto kChapterLoadLimit = std::chrono::seconds(30);

// The chapter lists of the scenes and templates, in the order a player meets them: the start
// scene with the templates it places, then the other files.
class ChapterListScan {
public:
    explicit ChapterListScan(fs::path templates) : templates_(std::move(templates)) {}

    void File(const fs::path& file) {
        std::error_code ec;
        const fs::path key = fs::weakly_canonical(file, ec);
        if (!seen_.insert(key).second) return;
        std::ifstream in(file, std::ios::binary);
        if (!in) return;
        std::stringstream text;
        text << in.rdbuf();
        std::string error;  // the scene load reports a file that does not read
        if (std::optional<Json> json = engine::JsonText::Parse(text.str(), file.string(), error))
            Node(*json, file);
    }

    // Every .json file below `folder`, sorted.
    void Folder(const fs::path& folder) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json")
                files.push_back(it->path());
        std::ranges::sort(files);
        for (const fs::path& file : files) File(file);
    }

    struct Listed {
        std::string url;
        fs::path file;  // the scene or template that lists it
        size_t index = 0;
    };
    std::vector<Listed> listed;

private:
    void Node(const Json& node, const fs::path& file) {
        if (node.is_array()) {
            for (const Json& item : node) Node(item, file);
            return;
        }
        if (!node.is_object()) return;
        if (auto list = node.find(kChapterUrlList); list != node.end() && list->is_array())
            for (size_t i = 0; i < list->size(); ++i)
                if ((*list)[i].is_string())
                    listed.push_back({(*list)[i].get<std::string>(), file, i});
        if (auto name = node.find("template"); name != node.end() && name->is_string())
            File(templates_ / (name->get<std::string>() + ".json"));
        for (const Json& value : node) Node(value, file);
    }

    fs::path templates_;
    std::set<fs::path> seen_;
};

// As the game's chapter loaders take a list entry: a URL of its own, or a path below the
// asset root.
bool ChapterUrlHasScheme(std::string_view url) {
    const size_t colon = url.find(':');
    return colon != std::string_view::npos && colon < url.find('/');
}

// The asset host as the boot makes it from the manifest: "file:assets" is a folder of the
// data folder, as an absolute file URL.
std::string LocalHostUrl(const fs::path& dataFolder, std::string host) {
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (host.starts_with("file:") && !host.starts_with("file://")) {
        std::error_code ec;
        const fs::path dir = fs::absolute(dataFolder, ec) / host.substr(5);
        host = "file://" + fs::weakly_canonical(dir, ec).generic_string();
    }
    return host;
}

// The data folder as the asset files name what is in it, with its trailing '/'.
std::string DataFolderPath(const fs::path& dataFolder) {
    std::error_code ec;
    return fs::weakly_canonical(fs::absolute(dataFolder, ec), ec).generic_string() + "/";
}

void EraseAll(std::string& text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

std::string ErrorTextOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

// A cache folder of its own: the asset file manager sweeps its folder as it opens, and the
// lint's database (in memory) records nothing that a real cache holds.
class LintCacheFolder {
public:
    LintCacheFolder() {
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("novel-lint-" + std::to_string(random()) + "-" + std::to_string(random()));
    }
    ~LintCacheFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    LintCacheFolder(const LintCacheFolder&) = delete;
    LintCacheFolder& operator=(const LintCacheFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

std::vector<LintChapters::ChapterPtr> LintChapters::Read(const Input& input,
                                                         engine::VirtualHost& host,
                                                         std::vector<std::string>& problems,
                                                         std::vector<std::string>* notes) {
    std::vector<ChapterPtr> chapters;
    if (!input.manifest || input.manifest->assetHost.empty()) return chapters;
    ChapterListScan scan(input.templatesFolder);
    if (!input.manifest->startScene.empty())
        scan.File(input.scenesFolder / (input.manifest->startScene + ".json"));
    scan.Folder(input.templatesFolder);
    scan.Folder(input.scenesFolder);
    const fs::path rootFolder = LintAssetChecks::LocalAssetRoot(input.dataFolder, *input.manifest);
    if (rootFolder.empty()) {
        if (notes && !scan.listed.empty())
            notes->push_back("the asset host " + input.manifest->assetHost +
                             " has no listing of its files: the chapters the loaders list were "
                             "not checked");
        return chapters;
    }
    const std::string hostUrl = LocalHostUrl(input.dataFolder, input.manifest->assetHost);
    const std::string rootUrl = hostUrl + "/" + input.manifest->platform;

    engine::World& world = host.GetWorld();
    engine::Database db;
    LintCacheFolder cache;
    AssetFileSettings settings;
    settings.assetHost = hostUrl;
    settings.dataFolder = input.dataFolder;
    settings.cacheFolder = cache.Path();
    AssetFileManager files(world, db, settings);
    ChapterManager manager(world, files, rootUrl);

    std::vector<std::string> urls;
    std::error_code ec;
    for (const ChapterListScan::Listed& listed : scan.listed) {
        std::string url = listed.url;
        if (!ChapterUrlHasScheme(url)) {
            url = manager.AssetPath(url);
        } else if (!url.starts_with(hostUrl + "/")) {
            if (notes)
                notes->push_back("the chapter " + url +
                                 " is not on the asset host of manifest.json: it was not checked");
            continue;
        }
        const std::string below =
            url.starts_with(rootUrl + "/") ? url.substr(rootUrl.size() + 1) : std::string();
        if (!below.empty() && !fs::is_regular_file(rootFolder / below, ec)) {
            // Named where it is listed: that is what to mend (or the chapter is to be added).
            problems.push_back(listed.file.lexically_relative(input.dataFolder).generic_string() +
                               ": " + std::string(kChapterUrlList) + "[" +
                               std::to_string(listed.index) + "]: the chapter '" + below +
                               "' is not under the asset root " + rootFolder.string());
            continue;
        }
        urls.push_back(std::move(url));
    }
    std::vector<std::string> found;
    std::error_code walk;
    for (fs::recursive_directory_iterator it(rootFolder, walk), end; !walk && it != end;
         it.increment(walk))
        if (it->is_regular_file(ec) && it->path().filename() == "chapter.json")
            found.push_back(
                manager.AssetPath(it->path().lexically_relative(rootFolder).generic_string()));
    std::ranges::sort(found);
    for (const std::string& url : found) {
        if (std::ranges::find(urls, url) != urls.end()) continue;
        if (notes)
            notes->push_back(url + " is listed by no chapter loader (" +
                             std::string(kChapterUrlList) +
                             " in the scenes and templates): checked after those listed");
        urls.push_back(url);
    }

    const std::string dataPath = DataFolderPath(input.dataFolder);
    std::set<std::string> loaded;
    for (const std::string& url : urls) {
        if (!loaded.insert(url).second) continue;  // two loaders list the same chapter
        engine::LogCapture capture;                // a refusal is logged as well as delivered
        ChapterPtr chapter;
        std::optional<std::string> error;
        bool ended = false;
        rx::Subscription load =
            manager.LoadChapter(url).Subscribe([&](const ChapterPtr& c) { chapter = c; },
                                               [&](std::exception_ptr e) {
                                                   error = ErrorTextOf(e);
                                                   ended = true;
                                               },
                                               [&] { ended = true; });
        const auto deadline = std::chrono::steady_clock::now() + kChapterLoadLimit;
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            host.Step();
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!ended) {
            problems.push_back(url + ": did not load within " +
                               std::to_string(kChapterLoadLimit.count()) + " s");
            continue;
        }
        if (error) {
            // One line a fault; a line that names a file of the chapter needs no second name.
            std::istringstream lines(*error);
            for (std::string line; std::getline(lines, line);) {
                const std::string prefix = url + ": ";
                if (line.starts_with(prefix) && line.compare(prefix.size(), 7, "file://") == 0)
                    line.erase(0, prefix.size());
                // A file that could not be read is named by its path, not its URL.
                EraseAll(line, "file://" + dataPath);
                EraseAll(line, dataPath);
                problems.push_back(std::move(line));
            }
            continue;
        }
        if (!chapter) continue;
        for (size_t i = 0; i < chapter->assetFiles.size(); ++i) {
            const std::string& file = chapter->assetFiles[i];
            if (!file.starts_with(rootUrl + "/")) continue;
            const std::string below = file.substr(rootUrl.size() + 1);
            if (fs::is_regular_file(rootFolder / below, ec)) continue;
            problems.push_back(url + ": assets[" + std::to_string(i) + "]: the file '" + below +
                               "' is not under the asset root " + rootFolder.string());
        }
        chapters.push_back(std::move(chapter));
    }
    return chapters;
}

void LintChapters::Join(const std::vector<ChapterPtr>& chapters, ScenarioEngine& engine,
                        std::vector<std::string>& rowLog, std::vector<std::string>& problems) {
    for (const ChapterPtr& chapter : chapters) {
        std::vector<std::string> logged;
        {
            engine::LogCapture capture;
            engine.AddChapter(*chapter);
            logged = capture.Errors();
        }
        const std::vector<std::string>& boot = engine.BootErrors();
        for (std::string& line : logged) {
            if (std::ranges::find(boot, line) != boot.end()) continue;
            // "url:12: ..." names a row; anything else is the chapter's own.
            const size_t colon =
                line.find(':', line.find("://") == std::string::npos ? 0 : line.find("://") + 3);
            const bool row = colon != std::string::npos && colon + 1 < line.size() &&
                             std::isdigit(static_cast<unsigned char>(line[colon + 1]));
            (row ? rowLog : problems).push_back(std::move(line));
        }
    }
}

void LintChapters::NameByDataFolder(const fs::path& dataFolder, std::vector<std::string>& texts) {
    const std::string prefix = "file://" + DataFolderPath(dataFolder);
    for (std::string& text : texts) EraseAll(text, prefix);
}

}  // namespace scenario
