#pragma once
// The number formats of the game's texts, for TextFormat::Format. Kept in one place so every
// screen shows coins and counters the same way.
#include <string_view>

namespace Scripts {

struct NumberFormats {
    // Balances and prices: "1,234,567". Zero prints as nothing; use CoinsOrZero where the
    // player must see "0".
    static constexpr std::string_view Coins = "{0:#,###}";
    // A balance that may be empty, so zero reads "0".
    static constexpr std::string_view CoinsOrZero = "{0:#,0}";
    // Coins received (rewards, login bonus): "+2,500".
    static constexpr std::string_view Gain = "+{0:#,###}";
    // Fixed-width three-digit counters: "007".
    static constexpr std::string_view ThreeDigits = "{0:000}";
    // Clock fields of countdowns, minutes and seconds: "05".
    static constexpr std::string_view TwoDigits = "{0:00}";
    // A plain count that still shows 0.
    static constexpr std::string_view OneDigit = "{0:0}";
};

}  // namespace Scripts
