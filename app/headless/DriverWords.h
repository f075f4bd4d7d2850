#pragma once
// Reading the words of driver steps as the language writes them (numbers, whole numbers,
// clock times) and quoting a word in a message.
//
//   std::optional<double> seconds = DriverWords::Number("1.5");                  // 1.5
//   std::optional<engine::DateTime> at = DriverWords::Clock("2026-12-23 09:00:05");
//
// Not supported: numbers with a unit or a leading '+', infinities, clock times with a zone
// or without their seconds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/DateTime.h"

namespace app {

class DriverWords {
public:
    static std::optional<double> Number(std::string_view word);
    static std::optional<int64_t> Whole(std::string_view word);
    // "2026-12-23 09:00:05", each part of fixed width.
    static std::optional<engine::DateTime> Clock(std::string_view text);
    // Why `word` is not a file name ending in ".png", or nullopt.
    static std::optional<std::string> ProblemWithPngName(std::string_view word);
    // 'text', as step messages show a word.
    static std::string Quote(std::string_view text);
};

}  // namespace app
