#pragma once
// One named message window as the host draws it: the name box, the text shown so far and
// whether it is visible. The engine writes it while a page is sent; hosts only read it.
#include <string>
#include <string_view>

namespace scenario {

class MessageWindow {
public:
    explicit MessageWindow(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    const std::string& NameText() const { return nameText_; }
    const std::string& Text() const { return text_; }
    bool IsVisible() const { return visible_; }

    void SetNameText(std::string_view text) { nameText_.assign(text); }
    void SetText(std::string_view text) { text_.assign(text); }
    void SetVisible(bool visible) { visible_ = visible; }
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
};

}  // namespace scenario
