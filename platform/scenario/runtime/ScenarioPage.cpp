#include "platform/scenario/runtime/ScenarioPage.h"

#include <cmath>

namespace scenario {

namespace {

// Length of the UTF-8 sequence that starts with `lead`; a stray byte counts as one so a
// damaged text still finishes sending.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

void ScenarioPage::Begin(std::string_view characterLabel, std::string_view nameText,
                         std::string_view text, double now) {
    characterLabel_.assign(characterLabel);
    nameText_.assign(nameText);
    text_.assign(text);
    shownBytes_ = 0;
    shownCodePoints_ = 0;
    beganAt_ = now;
    completedAt_ = now;
    open_ = true;
    complete_ = false;
    begin_.OnNext(this);
    if (speed_ <= 0.0f || text_.empty()) ShowAll(now);
}

bool ScenarioPage::Update(double now) {
    if (!IsSending()) return false;
    double due = std::floor((now - beganAt_) * speed_);
    if (due <= static_cast<double>(shownCodePoints_)) return false;
    while (shownBytes_ < text_.size() && static_cast<double>(shownCodePoints_) < due) {
        shownBytes_ += SequenceLength(static_cast<unsigned char>(text_[shownBytes_]));
        ++shownCodePoints_;
    }
    if (shownBytes_ >= text_.size()) shownBytes_ = text_.size();
    change_.OnNext(this);
    if (shownBytes_ == text_.size()) Complete(now);
    return true;
}

void ScenarioPage::ShowAll(double now) {
    if (!IsSending()) return;
    bool changed = shownBytes_ != text_.size();
    shownBytes_ = text_.size();
    if (changed) change_.OnNext(this);
    Complete(now);
}

void ScenarioPage::Complete(double now) {
    complete_ = true;
    completedAt_ = now;
    endText_.OnNext(this);
}

void ScenarioPage::Restore(std::string_view characterLabel, std::string_view nameText,
                           std::string_view text, double now) {
    characterLabel_.assign(characterLabel);
    nameText_.assign(nameText);
    text_.assign(text);
    shownBytes_ = text_.size();
    shownCodePoints_ = 0;
    beganAt_ = now;
    completedAt_ = now;
    open_ = false;
    complete_ = true;
}

void ScenarioPage::End() {
    if (!open_) return;
    open_ = false;
    endPage_.OnNext(this);
}

void ScenarioPage::Reset() {
    characterLabel_.clear();
    nameText_.clear();
    text_.clear();
    shownBytes_ = 0;
    shownCodePoints_ = 0;
    open_ = false;
    complete_ = false;
}

}  // namespace scenario
