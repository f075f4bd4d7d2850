#pragma once
// Date tests on stamps and a uniform random pick, shared by the game's screens and commands.
// "Now" and "today" are engine::Time::Now(), the running World's wall clock.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/DateTime.h"
#include "platform/scenario/params/ParamRow.h"
#include "platform/scenario/params/ParamTable.h"

namespace Scripts {

class MyExtentions {
public:
    MyExtentions() = delete;

    // Parses stamp text (DateTime::Parse). Throws std::invalid_argument naming the text when
    // it is not a date-time: stamps come from the game itself or the parameter sheet, so a
    // failure is an authoring fault the caller must not swallow.
    static engine::DateTime ToDate(std::string_view dateStr);

    // True when `date` falls on today's calendar day; the minimum date-time (never) is never
    // today.
    static bool IsToday(engine::DateTime date);

    // The daily mini-game window runs from 20:00 yesterday to 20:00 today, both exclusive.
    // False (a video is needed) when the last start `date` lies inside it; true otherwise.
    static bool IsTodayAnySimpleGamePlayed(engine::DateTime date);

    // One element, each equally likely; std::nullopt for an empty list.
    template <typename T>
    static std::optional<T> RandomGet(const std::vector<T>& list) {
        if (auto i = RandomIndex(list.size())) return list[*i];
        return std::nullopt;
    }
    // A (row key, row) pair of the table, or std::nullopt when it has no rows.
    static std::optional<scenario::ParamTable::Row> RandomGet(const scenario::ParamTable& table);

private:
    // Gives each of `count` elements a fresh random 128-bit identifier (from the run's
    // engine::Random) and returns the index of the smallest; std::nullopt when count is 0.
    static std::optional<std::size_t> RandomIndex(std::size_t count);
};

}  // namespace Scripts
