/*
 * Moves a boot's services between owners and takes them down without leaving a dangling pointer.
 * Destruction, assignment, Adopt and LetGoOfDatabase share two helpers, one dropping chapters and
 * files, the other closing saves on an owned database. They run before the members they read are
 * overwritten.
 */
#include "platform/scenario/runtime/BootServices.h"

#include <utility>

#include "platform/engine/Database.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/ChapterManager.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "platform/scenario/stage/SoundManager.h"

namespace scenario {

// Defaulted here because the unique_ptr members need the full types, which the header only forward
// declares.
BootServices::BootServices() = default;

BootServices::~BootServices() {
    ReleaseAssetFiles();
    CloseSavesOnOwnDatabase();
}

// The source keeps its db_ and assetPictures_ values, but its files_ and ownedDb_ are null, so its
// destructor leaves saves and pictures alone.
BootServices::BootServices(BootServices&&) noexcept = default;

BootServices& BootServices::operator=(BootServices&& other) noexcept {
    if (this == &other) return *this;
    ReleaseAssetFiles();
    CloseSavesOnOwnDatabase();
    ownedDb_.reset();
    ownedDb_ = std::move(other.ownedDb_);
    db_ = std::exchange(other.db_, nullptr);
    saves_ = std::move(other.saves_);
    graphics_ = std::move(other.graphics_);
    sound_ = std::move(other.sound_);
    dataFolder_ = std::move(other.dataFolder_);
    assetRoot_ = std::move(other.assetRoot_);
    assetPictures_ = std::exchange(other.assetPictures_, false);
    files_ = std::move(other.files_);
    chapters_ = std::move(other.chapters_);
    return *this;
}

void BootServices::Adopt(BootServices next) {
    // Files, chapters, root and picture flag change together. ReleaseAssetFiles must still see the
    // old graphics_ and dataFolder_, so those are replaced further down.
    if (next.files_) {
        ReleaseAssetFiles();
        files_ = std::move(next.files_);
        chapters_ = std::move(next.chapters_);
        assetRoot_ = std::move(next.assetRoot_);
        assetPictures_ = std::exchange(next.assetPictures_, false);
    }
    if (next.ownedDb_) {
        CloseSavesOnOwnDatabase();
        ownedDb_ = std::move(next.ownedDb_);
    }
    if (next.db_) db_ = std::exchange(next.db_, nullptr);
    if (next.saves_) saves_ = std::move(next.saves_);
    if (next.graphics_) graphics_ = std::move(next.graphics_);
    if (next.sound_) sound_ = std::move(next.sound_);
    if (!next.dataFolder_.empty()) dataFolder_ = std::move(next.dataFolder_);
}

void BootServices::LetGoOfDatabase() {
    // Unlike CloseSavesOnOwnDatabase, this also closes saves on a host's database; saves open on
    // some other database are left alone.
    if (ScenarioSaves* saves = saves_.Get(); saves && db_ && saves->Db() == db_) saves->Close();
    ReleaseAssetFiles();
    db_ = nullptr;
    ownedDb_.reset();
}

void BootServices::ReleaseAssetFiles() {
    if (!files_) return;
    chapters_.reset();  // before the files it loads through
    if (GraphicManager* graphics = graphics_.Get(); graphics && assetPictures_)
        graphics->SetPictureLoader(GraphicManager::LocalPictures(dataFolder_));
    assetPictures_ = false;
    files_.reset();
    assetRoot_.clear();
}

void BootServices::CloseSavesOnOwnDatabase() {
    // Saves written through our database must let it go before it closes.
    ScenarioSaves* saves = saves_.Get();
    // With a host's database ownedDb_ is null, so the saves stay open.
    if (saves && ownedDb_ && saves->Db() == ownedDb_.get()) saves->Close();
}

}  // namespace scenario
