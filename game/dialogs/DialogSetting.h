#pragma once
// What a Dialog shows: seven texts, built empty (header "!", everything else none) or from
// one of the nineteen built-in types, and changed freely afterwards.
//
//   Dialog::Setting setting(Dialog::Setting::Type::CoinEmpty);
//   setting.Message = "コインが足りません";        // any field may be changed
//   Dialog::Setting custom;                      // header "!", no buttons
//
// "None" is std::nullopt and "empty" the empty string; only the two button titles change
// the layout (none or empty hides that button). A type number outside 0 to 18 leaves the
// texts of Setting().
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DialogSetting {
public:
    enum class Type : int32_t {
        StaminaEmpty = 0,
        StaminaEmpty2 = 1,
        StaminaRecover = 2,
        StaminaRecovered = 3,
        StaminaMax = 4,
        CoinEmpty = 5,
        CharaEvent = 6,
        RestartConfirm = 7,
        ReleaseConfirm = 8,
        NotReleasedDatabase = 9,
        NotReleasedCatalog = 10,
        FavorabililtyConfirm = 11,
        InputName = 12,
        ResetToday = 13,
        EndPart = 14,
        RewardSelection = 15,
        RewardByteSelection = 16,
        ErrorNotNetworkConnected = 17,
        ErrorFaildLoadingAd = 18,
    };
    static constexpr int32_t TypeCount = 19;

    using Text = std::optional<std::string>;

    Text HeaderTitle = std::string("!");
    Text Title;
    Text Message;
    Text YesButtonTitle;
    Text YesButtonSubTitle;
    Text NoButtonTitle;
    Text NoButtonSubTitle;

    DialogSetting() = default;
    explicit DialogSetting(Type type);

    // "StaminaEmpty" → Type::StaminaEmpty (the dialog table's words); nullopt otherwise.
    static std::optional<Type> TypeNamed(std::string_view name);
    static std::string_view NameOf(Type type);

    bool operator==(const DialogSetting&) const = default;
};
