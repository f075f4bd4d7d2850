/*
 * Tests stamps against the World's clock and picks random elements. A pick draws one identifier
 * per index and keeps the index of the smallest, so no modulo is involved.
 */
#include "game/core/MyExtentions.h"

#include <array>
#include <cstdint>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"

namespace Scripts {
namespace {

using Identifier = std::array<uint64_t, 2>;

// Two draws per identifier, so a pick from n elements takes 2n draws; changing that shifts every
// later draw of a seeded run.
Identifier NewIdentifier(engine::Random& random) {
    uint64_t high = random.Next();
    return Identifier{high, random.Next()};
}

}  // namespace

engine::DateTime MyExtentions::ToDate(std::string_view dateStr) {
    return engine::DateTime::Parse(dateStr);
}

bool MyExtentions::IsToday(engine::DateTime date) {
    if (date.IsMin()) return false;
    return date.Date() == engine::Time::Today();
}

bool MyExtentions::IsTodayAnySimpleGamePlayed(engine::DateTime date) {
    const engine::DateTime today = engine::Time::Today();
    // For a stamp tested on the 10th the window is the 9th 20:00 to the 10th 20:00: the 9th 21:00
    // gives false, the 10th 20:00 exactly gives true.
    const engine::DateTime end = today.AddHours(20);
    const engine::DateTime start = today.AddHours(-4);
    engine::Log::Info(engine::TextFormat::Format("{0} : {1} : {2}", {start, date, end}));
    return !(start < date && date < end);
}

std::optional<scenario::ParamTable::Row> MyExtentions::RandomGet(
    const scenario::ParamTable& table) {
    return RandomGet(table.Rows());
}

std::optional<std::size_t> MyExtentions::RandomIndex(std::size_t count) {
    if (count == 0) return std::nullopt;
    engine::Random& random = engine::Random::Current();
    std::size_t best = 0;
    Identifier bestId = NewIdentifier(random);
    for (std::size_t i = 1; i < count; ++i) {
        const Identifier id = NewIdentifier(random);
        if (id < bestId) {
            bestId = id;
            best = i;
        }
    }
    return best;
}

}  // namespace Scripts
