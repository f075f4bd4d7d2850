/*
 * Joins the name and the flattened, shortened text; only the text counts towards the limit.
 */
#include "platform/scenario/saves/PageExcerpt.h"

#include "platform/engine/Utf8Text.h"

namespace scenario {

std::string PageExcerpt::Of(std::string_view name, std::string_view text, size_t codePoints) {
    std::string line = engine::Utf8Text::Valid(text);
    // One space per character, so "\r\n" becomes two and the length stays the same.
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    std::string out = engine::Utf8Text::Valid(name);
    std::string_view cut = engine::Utf8Text::Truncate(line, codePoints);
    out += cut;
    if (cut.size() < line.size()) out += "…";
    return out;
}

}  // namespace scenario
