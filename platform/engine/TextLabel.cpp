/*
 * Stores a label's text only after Utf8Text::Valid has processed it.
 */
#include "platform/engine/TextLabel.h"

#include "platform/engine/Utf8Text.h"

namespace engine {

void TextLabel::SetText(std::string_view text) {
    text_ = Utf8Text::Valid(text);
}

}  // namespace engine
