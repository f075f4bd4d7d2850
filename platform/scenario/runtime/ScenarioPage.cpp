/*
 * Types a page's text out part by part against a clock the caller passes in. Begin stores the text
 * and starts part 0, Update shows the code points due by then, ShowAll jumps to the end of the
 * part, and Advance starts the next part or ends the page. Progress is kept in bytes for slicing
 * and in code points for timing, both counted from the start of the current part.
 */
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

// Parts must be in order, must not overlap and must stay inside the text; gaps between them or
// after the last one pass.
bool PartsCover(const std::vector<ScenarioPage::Part>& parts, size_t size) {
    size_t at = 0;
    for (const ScenarioPage::Part& part : parts) {
        if (part.begin < at || part.end < part.begin || part.end > size) return false;
        at = part.end;
    }
    return true;
}

}  // namespace

std::string_view ScenarioPage::PartText() const {
    if (parts_.empty()) return {};
    const Part& part = parts_[part_];
    return std::string_view(text_).substr(part.begin, part.end - part.begin);
}

void ScenarioPage::Begin(std::string_view characterLabel, std::string_view nameText,
                         std::string_view text, double now, std::vector<Part> parts) {
    characterLabel_.assign(characterLabel);
    nameText_.assign(nameText);
    text_.assign(text);
    if (parts.empty() || !PartsCover(parts, text_.size())) parts = {Part{0, text_.size()}};
    parts_ = std::move(parts);
    // Set before BeginPart, because its ShowAll does nothing on a closed page.
    open_ = true;
    BeginPart(0, now);
}

void ScenarioPage::BeginPart(size_t index, double now) {
    part_ = index;
    shownBytes_ = 0;
    shownCodePoints_ = 0;
    beganAt_ = now;
    completedAt_ = now;
    complete_ = false;
    begin_.OnNext(this);
    if (speed_ <= 0.0f || PartText().empty()) ShowAll(now);
}

bool ScenarioPage::Update(double now) {
    if (!IsSending()) return false;
    // Worked out from the part's start rather than added up per call, so uneven frames lose no
    // fractions: at speed 30, 0.11 s gives floor(3.3) = 3 code points.
    double due = std::floor((now - beganAt_) * speed_);
    if (due <= static_cast<double>(shownCodePoints_)) return false;
    const std::string_view part = PartText();
    while (shownBytes_ < part.size() && static_cast<double>(shownCodePoints_) < due) {
        shownBytes_ += SequenceLength(static_cast<unsigned char>(part[shownBytes_]));
        ++shownCodePoints_;
    }
    // A sequence cut off by the end of the part steps past its size; the equality below needs the
    // exact end.
    if (shownBytes_ >= part.size()) shownBytes_ = part.size();
    change_.OnNext(this);
    if (shownBytes_ == part.size()) Complete(now);
    return true;
}

void ScenarioPage::ShowAll(double now) {
    if (!IsSending()) return;
    const size_t size = PartText().size();
    bool changed = shownBytes_ != size;
    shownBytes_ = size;
    if (changed) change_.OnNext(this);
    Complete(now);
}

void ScenarioPage::Complete(double now) {
    // Set before the event, so subscribers already see IsSending() false.
    complete_ = true;
    completedAt_ = now;
    endText_.OnNext(this);
}

void ScenarioPage::Advance(double now) {
    if (!open_) return;
    if (IsLastPart())
        End();
    else
        BeginPart(part_ + 1, now);
}

void ScenarioPage::Restore(std::string_view characterLabel, std::string_view nameText,
                           std::string_view text, double now, std::vector<Part> parts) {
    characterLabel_.assign(characterLabel);
    nameText_.assign(nameText);
    text_.assign(text);
    if (parts.empty() || !PartsCover(parts, text_.size())) parts = {Part{0, text_.size()}};
    parts_ = std::move(parts);
    // An empty list was replaced by one whole part above, so this cannot wrap below zero.
    part_ = parts_.size() - 1;
    shownBytes_ = PartText().size();
    shownCodePoints_ = 0;
    beganAt_ = now;
    completedAt_ = now;
    open_ = false;
    complete_ = true;
}

void ScenarioPage::End() {
    if (!open_) return;
    // Cleared first, so a subscriber that calls End() again does not raise the event twice.
    open_ = false;
    endPage_.OnNext(this);
}

// Raises no event and keeps the text speed.
void ScenarioPage::Reset() {
    characterLabel_.clear();
    nameText_.clear();
    text_.clear();
    parts_.clear();
    part_ = 0;
    shownBytes_ = 0;
    shownCodePoints_ = 0;
    open_ = false;
    complete_ = false;
}

}  // namespace scenario
