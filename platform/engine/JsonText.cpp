/*
 * Parses JSON and turns the library's exception into a message that starts with source, line and
 * column. The byte position from the exception drives both the computed place and the look back
 * for a trailing comma.
 */
#include "platform/engine/JsonText.h"

#include <algorithm>

namespace engine {

std::string JsonText::Place(std::string_view text, size_t offset, std::string_view source) {
    // Clamping lets an error at the end of the input, such as a missing bracket, be placed after
    // the last character.
    offset = std::min(offset, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    size_t column = 1;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a three-byte kana
    // advances the column by one.
    for (size_t i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    return std::string(source) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

std::optional<nlohmann::json> JsonText::Parse(std::string_view text, std::string_view source,
                                              std::string& error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // what(): "[json.exception.parse_error.101] parse error at line 3, column 5: <what>";
        // the place is ours (columns in characters, not bytes), the description theirs.
        std::string_view what = e.what();
        if (size_t at = what.find("] "); at != std::string_view::npos) what.remove_prefix(at + 2);
        if (what.starts_with("parse error"))
            if (size_t at = what.find(": "); at != std::string_view::npos)
                what.remove_prefix(at + 2);
        // `byte` counts the characters read, the offending one included.
        const size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        std::string hint;
        if (offset < text.size() && (text[offset] == '}' || text[offset] == ']')) {
            // Steps back over whitespace to the last real character: in "[1,\n]" the bracket is at
            // 4, before stops at 3, and the comma at 2 gives the hint.
            size_t before = offset;
            while (before > 0 &&
                   std::string_view(" \t\r\n").find(text[before - 1]) != std::string_view::npos)
                --before;
            if (before > 0 && text[before - 1] == ',') hint = " (a comma after the last entry?)";
        }
        error = Place(text, offset, source) + std::string(what) + hint;
        return std::nullopt;
    }
}

}  // namespace engine
