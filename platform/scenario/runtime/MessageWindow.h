#pragma once
// One named message window as the host draws it: the name box, the text shown so far and
// whether it is visible. The engine writes it while a page is sent; hosts only read it. The
// screen showing the window tells it the box its text is drawn in (font size and size), so
// that a page too long for it goes on in parts; a window without one shows a row whole.
#include <string>
#include <string_view>

#include "platform/engine/Vec2.h"

namespace scenario {

struct MessageTextArea {
    int fontSize = 0;  // 0: unknown
    engine::Vec2 size;

    bool IsKnown() const { return fontSize > 0 && size.x > 0 && size.y > 0; }
    bool operator==(const MessageTextArea&) const = default;
};

class MessageWindow {
public:
    explicit MessageWindow(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    const std::string& NameText() const { return nameText_; }
    const std::string& Text() const { return text_; }
    bool IsVisible() const { return visible_; }
    const MessageTextArea& TextArea() const { return area_; }

    void SetNameText(std::string_view text) { nameText_.assign(text); }
    void SetText(std::string_view text) { text_.assign(text); }
    void SetVisible(bool visible) { visible_ = visible; }
    void SetTextArea(const MessageTextArea& area) { area_ = area; }
    void Clear() {
        nameText_.clear();
        text_.clear();
        visible_ = false;
    }

private:
    std::string name_;
    std::string nameText_;
    std::string text_;
    bool visible_ = false;
    MessageTextArea area_;
};

}  // namespace scenario
