/*
 * Runs the game's number formats through the engine's TextFormat and compares the text, zero
 * included: Coins turns 0 into empty text, while CoinsOrZero shows "0".
 */
#include "game/core/NumberFormats.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/TextFormat.h"

using Scripts::NumberFormats;

namespace {

struct Case {
    std::string_view format;
    int value;
    const char* shown;
};

TEST(NumberFormats, ShowTheGamesNumbers) {
    const std::vector<Case> cases = {
        {NumberFormats::Coins, 1234567, "1,234,567"}, {NumberFormats::Coins, 0, ""},
        {NumberFormats::CoinsOrZero, 0, "0"},         {NumberFormats::CoinsOrZero, 2500, "2,500"},
        {NumberFormats::Gain, 7500, "+7,500"},        {NumberFormats::ThreeDigits, 7, "007"},
        {NumberFormats::TwoDigits, 5, "05"},          {NumberFormats::OneDigit, 0, "0"},
    };
    engine::LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(engine::TextFormat::Format(c.format, {c.value}), c.shown) << c.format;
    // The right text is not enough: formatting the whole table must not log an error either.
    EXPECT_EQ(log.ErrorCount(), 0u);
}

}  // namespace
