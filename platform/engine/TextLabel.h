#pragma once
// A line or block of UTF-8 text for a host to draw inside its object's rectangle.
//
//   auto& title = header.AddComponent<engine::TextLabel>();
//   title.SetText("ようこそ");
//   title.SetFontSize(32);
//   title.SetAlignment(engine::TextAlignment::MiddleCenter);
//
// The label only holds what to draw; wrapping, the font and glyph layout are the host's.
// Invalid UTF-8 is replaced (U+FFFD) when set, so hosts and transcripts always get valid
// text. Not supported: rich-text tags, per-character colours, best fit.
#include <string>
#include <string_view>

#include "platform/engine/Graphic.h"

namespace engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class TextLabel : public Graphic {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);
    int FontSize() const { return fontSize_; }
    // At least 1.
    void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }

private:
    std::string text_;
    int fontSize_ = 28;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
};

}  // namespace engine
