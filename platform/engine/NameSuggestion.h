#pragma once
// "Did you mean ...?" for a name that was not found: the closest of the known names by edit
// distance (optimal string alignment: insertions, deletions, substitutions and swaps of two
// neighbours, each one step), counted in code points so that a Japanese name one kana off
// is as close as an English one a letter off. ASCII letter case is ignored for the distance,
// so "jump" finds "Jump".
//
//   const std::vector<std::string_view> names = {"Command", "Jump", "べるな"};
//   engine::NameSuggestion::Hint("Comand", names);    // "; did you mean 'Command'?"
//   engine::NameSuggestion::Closest("べるの", names);  // "べるな"
//
// How far a name may be from a suggestion grows with its length: one step for names of up to
// four code points, two up to eight, three beyond (a one-letter name only matches by case).
// Ties go to the candidate listed first. Not supported: keyboard-distance weighting,
// normalisation of Unicode text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class NameSuggestion {
public:
    // Edit distance in code points (ASCII case folded); invalid UTF-8 bytes count one each.
    static size_t Distance(std::string_view a, std::string_view b);
    // The closest candidate within the limit for `name`; never `name` itself.
    static std::optional<std::string_view> Closest(std::string_view name,
                                                   const std::vector<std::string_view>& candidates);
    static std::optional<std::string_view> Closest(std::string_view name,
                                                   const std::vector<std::string>& candidates);
    // "; did you mean 'X'?" for the closest candidate, or empty text when none is close.
    static std::string Hint(std::string_view name, const std::vector<std::string_view>& candidates);
    static std::string Hint(std::string_view name, const std::vector<std::string>& candidates);
};

}  // namespace engine
