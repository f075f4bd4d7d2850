#pragma once
// Small text checks the sheet readers share. ASCII only on purpose: sheet keywords (types,
// booleans, file kinds) are ASCII, and Japanese text is never case-folded or trimmed here.
#include <cctype>
#include <string>
#include <string_view>

namespace scenario {

inline bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Without leading and trailing ASCII white space (spaces, tabs, line ends).
inline std::string_view TrimAsciiSpace(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A name or value in double quotes, as the readers' error messages show them.
inline std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

}  // namespace scenario
