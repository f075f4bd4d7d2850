/*
 * Turns a dialog type into the texts a dialog shows, all taken from one constant table. A row's
 * position is its type's number: the constructor and NameOf index by it, and TypeNamed casts a
 * found position back to a Type. Rows, enum values and TypeCount therefore have to change
 * together, since a row out of place gives a type another type's name and texts.
 */
#include "game/dialogs/DialogSetting.h"

#include <array>

namespace {

// One row of the dialog types; nullptr is "none".
struct TypeTexts {
    std::string_view name;
    // True keeps the default header "!", false clears it to none; a row has no header text of its
    // own.
    bool header;
    const char* title;
    const char* message;
    const char* yes;
    const char* yesSub;
    const char* no;
    const char* noSub;
};

constexpr const char* kClose = "Close";
constexpr const char* kCloseSub = "閉じる";

// Indexed by the type's number.
constexpr std::array<TypeTexts, DialogSetting::TypeCount> kTypes = {{
    {"StaminaEmpty", true, "スタミナが足りません",
     "時間経過で回復しますが\n広告視聴で全回復させることもできます\n全回復させますか？", "OK",
     "全回復する", kClose, kCloseSub},
    {"StaminaEmpty2", true, "スタミナが足りません", "時間経過で回復するのをお待ちください", nullptr,
     nullptr, kClose, kCloseSub},
    {"StaminaRecover", true, "スタミナ回復",
     "動画をみてスタミナ４回復しますか？\n※動画でのスタミナ回復は1日1回までです", "OK",
     "全回復する", kClose, kCloseSub},
    {"StaminaRecovered", true, "スタミナ回復済み", "動画でのスタミナ回復は1日1回までです", nullptr,
     nullptr, kClose, kCloseSub},
    {"StaminaMax", true, "スタミナＭＡＸ", "スタミナは現在ＭＡＸです", nullptr, nullptr, kClose,
     kCloseSub},
    {"CoinEmpty", true, "コインが足りません", "所持コインが足りません\n別の選択肢を選んでください",
     nullptr, nullptr, kClose, kCloseSub},
    {"CharaEvent", false, nullptr, nullptr, "はい", "", "いいえ", ""},
    {"RestartConfirm", true, "初めから",
     "既にプレイしている場合はアバターの\n容姿・所持金がリセットされます\n本当に初めからプレイしま"
     "すか？",
     "OK", "初めからプレイする", kClose, kCloseSub},
    {"ReleaseConfirm", true, "解禁確認", "チケットを１枚消費して\n解禁しますか？", "OK", "解禁する",
     kClose, kCloseSub},
    {"NotReleasedDatabase", true, "解禁されておりません", "【条件ヒント】\n最後のプレゼント",
     nullptr, nullptr, kClose, kCloseSub},
    {"NotReleasedCatalog", true, "解禁されておりません", "【条件ヒント】\n真実の物語", nullptr,
     nullptr, kClose, kCloseSub},
    {"FavorabililtyConfirm", true, "動画再生", "動画を視聴して現在の好感度を\n確認しますか？",
     "Yes", "視聴する", "No", "視聴しない"},
    {"InputName", true, "名前を入力してください。",
     "あなたの名前を名前を\n20文字以内で入力してください。", "OK", "決定", nullptr, nullptr},
    {"ResetToday", false, nullptr, nullptr, "Ok", "はい", kClose, "いいえ"},
    {"EndPart", false, nullptr, nullptr, "Ok", "はい", kClose, "いいえ"},
    {"RewardSelection", true, "動画再生", "動画を視聴してこの選択肢を\n選択しますか？", "Yes",
     "視聴する", "No", "視聴しない"},
    {"RewardByteSelection", true, "動画再生", "動画を視聴してこのバイトを\n選択しますか？", "Yes",
     "視聴する", "No", "視聴しない"},
    {"ErrorNotNetworkConnected", true, "広告エラー", "電波状況をお確かめください", nullptr, nullptr,
     kClose, kCloseSub},
    {"ErrorFaildLoadingAd", true, "広告エラー", "広告準備中です\nもう一度お試しください", nullptr,
     nullptr, kClose, kCloseSub},
}};

// Null has to be caught first, because building a std::string from a null pointer is undefined.
DialogSetting::Text TextOf(const char* text) {
    if (!text) return std::nullopt;
    return std::string(text);
}

}  // namespace

DialogSetting::DialogSetting(Type type) {
    const auto index = static_cast<int32_t>(type);
    // Type is an int32_t underneath, so a cast can bring in any number. 19 or -1 returns here with
    // the members' defaults; the test comes before the size_t cast, which would turn -1 into a
    // huge index.
    if (index < 0 || index >= TypeCount) return;
    const TypeTexts& row = kTypes[static_cast<size_t>(index)];
    if (!row.header) HeaderTitle.reset();
    Title = TextOf(row.title);
    Message = TextOf(row.message);
    YesButtonTitle = TextOf(row.yes);
    YesButtonSubTitle = TextOf(row.yesSub);
    NoButtonTitle = TextOf(row.no);
    NoButtonSubTitle = TextOf(row.noSub);
}

// An exact, case-sensitive scan: "CoinEmpty" matches at i = 5 and gives that Type, "coinempty"
// gives nullopt.
std::optional<DialogSetting::Type> DialogSetting::TypeNamed(std::string_view name) {
    for (size_t i = 0; i < kTypes.size(); ++i)
        if (kTypes[i].name == name) return static_cast<Type>(i);
    return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole program; a number out of
// range gives an empty view.
std::string_view DialogSetting::NameOf(Type type) {
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= TypeCount) return {};
    return kTypes[static_cast<size_t>(index)].name;
}
