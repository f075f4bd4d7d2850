/*
 * Keeps a table of player-visible texts by id, filled with stock Japanese wording that Set can
 * replace or extend. Get is the common lookup, and Format fills the placeholders of what it
 * returns, so an unknown id comes out as itself there too. Each instance has its own table, so a
 * text set in one does not reach another.
 */
#include "platform/scenario/screens/LocalizedTexts.h"

#include "platform/engine/Log.h"

namespace scenario {

// Entries with {0} or {1} are patterns for Format; Get returns them with the placeholders still in
// place.
LocalizedTexts::LocalizedTexts()
    : texts_{
          {"Retry", "リトライ"},
          {"Ok", "OK"},
          {"Yes", "はい"},
          {"No", "いいえ"},
          {"Close", "閉じる"},
          // {0}: the version of the save, or 不明 when it could not be read.
          {"UnsupportedSaveVersion", "このセーブデータ（バージョン{0}）は読み込めません。"},
          {"CorruptSaveData", "セーブデータが壊れているため、読み込めません。"},
          {"DownloadError",
           "ダウンロードに失敗しました。通信環境の良い場所でもう一度お試しください。"},
          {"Downloading", "ダウンロード中"},
          {"DownloadComplete", "ダウンロードが完了しました"},
          {"NoSaveData", "セーブデータがありません"},
          {"SaveStoryChanged",
           "シナリオが更新されたため、このセーブデータの場面はもうありません。"
           "別のセーブデータを選んでください。"},
          {"SaveOverwriteConfirm", "No.{0} のセーブデータに上書きしますか？"},
          {"SaveEmptySlot", "空きスロット"},
          {"AutoSave", "オートセーブ"},
          {"SaveDone", "No.{0} にセーブしました"},
          {"GalleryLocked", "？？？"},
          {"SavingUnavailable",
           "データを保存できませんでした。端末の空き容量を確認してください。"
           "次のセーブでもう一度保存します。"},
          {"SavingOff", "セーブデータの保存先に書き込めないため、今回のプレイは保存されません。"},
          {"SaveFolderInUse",
           "ほかのゲームがセーブデータを使用中のため、今回のプレイは保存されません。"
           "もう一方のゲームを終了してから起動し直してください。"},
          {"SaveDataRecovered",
           "セーブデータの一部が壊れていたため、読み取れたデータを復元しました。\n"
           "復元したもの：{0}\n失われたもの：{1}"},
      } {}

std::string LocalizedTexts::Get(std::string_view id) const {
    if (auto it = texts_.find(id); it != texts_.end()) return it->second;
    // emplace tells whether the id is new, which limits the log to one entry per id. reported_ is
    // mutable because Get is const.
    if (reported_.emplace(id).second)
        engine::Log::Error("LocalizedTexts: no text for '" + std::string(id) + "'");
    return std::string(id);
}

std::string LocalizedTexts::Format(std::string_view id,
                                   std::initializer_list<engine::FormatArg> args) const {
    return engine::TextFormat::Format(Get(id), args);
}

void LocalizedTexts::Set(std::string_view id, std::string text) {
    // Overwrites an existing text, where a plain insert would keep the old one.
    texts_.insert_or_assign(std::string(id), std::move(text));
}

// Asks without logging, unlike Get.
bool LocalizedTexts::Has(std::string_view id) const {
    return texts_.contains(id);
}

}  // namespace scenario
