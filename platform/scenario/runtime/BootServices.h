#pragma once
// What a folder boot gives the scenario engine besides its story: the database, the saves
// opened on it, the asset files and the chapters loaded through them, and the graphic and
// sound managers. ScenarioAssembly::Assemble makes the set (the scene's managers where it
// brought them, stock ones otherwise); ScenarioEngine::Boot takes it over and only plays.
//
//   BootServices set = assembly.Assemble(engine, &db);   // what a host does before Boot
//   set.Db();            // the host's database, or one the set opened and owns
//   set.LetGoOfDatabase();   // before the database closes: the saves close, the files go
//
// Teardown runs in dependency order: the chapters before the files they load through, the
// saves closed before a database of the set's own closes. A stock graphic manager that
// loaded its pictures through the asset files goes back to the data folder's pictures when
// the files go. Not supported: sharing one set between engines.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Handle.h"

namespace engine {
class Database;
}

namespace scenario {

class AssetFileManager;
class ChapterManager;
class GraphicManager;
class ScenarioSaves;
class SoundManager;

class BootServices {
public:
    BootServices();
    ~BootServices();
    BootServices(BootServices&&) noexcept;
    BootServices& operator=(BootServices&&) noexcept;

    engine::Database* Db() const { return db_; }
    ScenarioSaves* Saves() const { return saves_.Get(); }
    AssetFileManager* Files() const { return files_.get(); }
    ChapterManager* Chapters() const { return chapters_.get(); }
    GraphicManager* Graphics() const { return graphics_.Get(); }
    SoundManager* Sound() const { return sound_.Get(); }
    // The asset host joined with the manifest's platform folder; empty without files.
    const std::string& AssetRoot() const { return assetRoot_; }

    // Parts `next` has replace ours (ours let go first); parts it lacks stay. A second boot
    // on the same database keeps the asset files and chapters it has this way.
    void Adopt(BootServices next);
    // The saves opened on our database close, the asset files and chapters go (a stock
    // graphic manager back on local pictures), a database of our own closes.
    void LetGoOfDatabase();
    // Drops the asset files and chapters (and the picture loader that used them).
    void ReleaseAssetFiles();
    // The saves let go of a database of ours, which outlives them no longer than we do.
    void CloseSavesOnOwnDatabase();

private:
    friend class ScenarioAssembly;

    // Declared in teardown order: the database goes after everything that uses it.
    std::unique_ptr<engine::Database> ownedDb_;
    engine::Database* db_ = nullptr;
    engine::Handle<ScenarioSaves> saves_;
    engine::Handle<GraphicManager> graphics_;
    engine::Handle<SoundManager> sound_;
    std::filesystem::path dataFolder_;
    std::string assetRoot_;
    bool assetPictures_ = false;  // the graphic manager loads through files_
    std::unique_ptr<AssetFileManager> files_;
    std::unique_ptr<ChapterManager> chapters_;
};

}  // namespace scenario
