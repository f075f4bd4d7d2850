/*
 * Groups the measured lines of a text into parts that each fit the window's box.
 */
#include "platform/scenario/runtime/PageSplitter.h"

#include <algorithm>

#include "platform/engine/TextMeasure.h"

namespace scenario {

std::vector<ScenarioPage::Part> PageSplitter::Split(std::string_view text,
                                                    const MessageTextArea& area) {
    if (!area.IsKnown() || text.empty()) return {};
    const engine::TextMeasure::Layout layout =
        engine::TextMeasure::Current().Measure(text, area.fontSize, area.size);
    // At least one line per part, since a step of 0 would never end the loop.
    const size_t perPart = std::max<size_t>(layout.fitting, 1);
    if (layout.lines.size() <= perPart) return {};
    std::vector<ScenarioPage::Part> parts;
    for (size_t first = 0; first < layout.lines.size(); first += perPart) {
        const size_t last = std::min(first + perPart, layout.lines.size()) - 1;
        parts.push_back({layout.lines[first].begin, layout.lines[last].end});
    }
    return parts;
}

}  // namespace scenario
