#pragma once
// Cuts a row's text into the parts its message window shows one after another: as many
// wrapped lines as the window's text box holds, measured by engine::TextMeasure (the
// renderer's font and line breaking when the host installed its measure). A part always
// starts at the start of a wrapped line, so the renderer, wrapping the part on its own, draws
// the very same lines and never needs to cut one with "…"; the line breaks and spaces between
// two parts are shown by neither.
//
//   auto parts = scenario::PageSplitter::Split(text, window.TextArea());
//   page.Begin(label, name, text, now, std::move(parts));   // empty: the row fits whole
//
// Not supported: keeping a sentence together across parts (a part ends where the box is full).
#include <string_view>
#include <vector>

#include "platform/scenario/runtime/MessageWindow.h"
#include "platform/scenario/runtime/ScenarioPage.h"

namespace scenario {

class PageSplitter {
public:
    // Empty when the text fits the area whole or the area is not known.
    static std::vector<ScenarioPage::Part> Split(std::string_view text,
                                                 const MessageTextArea& area);
};

}  // namespace scenario
