#pragma once
// The page being shown: the character label and name of the speaker, the text, and how
// much of it has been sent so far at the text speed (code points per second on the frame
// clock). The engine drives it; others read it and subscribe to its events.
//
//   engine.Page().OnEndText().Subscribe([](const ScenarioPage* page) { ... }).AddTo(*this);
//   if (engine.Page().IsSending()) ...   // still typing
//
// A row too long for its message window is shown in parts (PageSplitter cuts it where the
// window is full): each part is sent and waits on its own, and Advance goes to the next one
// before the page ends. Text() is always the row's whole text, ShownText() what the window
// shows of the current part.
//
// Events: begin text (a page or a later part starts), change text (more characters shown),
// end text (all of the part shown), end page (the player, auto mode or skip went on past the
// last part). A speed of 0 or less shows a part whole at once. Not supported: ruby, inline
// tags, per-character speed changes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"

namespace scenario {

class ScenarioPage {
public:
    const std::string& CharacterLabel() const { return characterLabel_; }
    // What the name box shows: the character setting's display name, or the label.
    const std::string& NameText() const { return nameText_; }
    // [begin, end) bytes of Text().
    struct Part {
        size_t begin = 0;
        size_t end = 0;
        bool operator==(const Part&) const = default;
    };

    const std::string& Text() const { return text_; }
    std::string_view PartText() const;
    std::string_view ShownText() const { return PartText().substr(0, shownBytes_); }
    size_t PartCount() const { return parts_.size(); }
    size_t PartIndex() const { return part_; }
    bool IsLastPart() const { return part_ + 1 >= parts_.size(); }
    bool HasText() const { return !text_.empty(); }
    // A page is open from its begin until it ends.
    bool IsOpen() const { return open_; }
    bool IsSending() const { return open_ && !complete_; }
    // Frame-clock time the whole text became visible (meaningful once !IsSending()).
    double CompletedAt() const { return completedAt_; }

    float TextSpeed() const { return speed_; }
    void SetTextSpeed(float codePointsPerSecond) { speed_ = codePointsPerSecond; }

    rx::Observable<const ScenarioPage*> OnBeginText() const { return begin_.AsObservable(); }
    rx::Observable<const ScenarioPage*> OnChangeText() const { return change_.AsObservable(); }
    rx::Observable<const ScenarioPage*> OnEndText() const { return endText_.AsObservable(); }
    rx::Observable<const ScenarioPage*> OnEndPage() const { return endPage_.AsObservable(); }

    // Engine side. `parts` empty: the text is one part; parts out of order or past the text
    // are refused for the whole text.
    void Begin(std::string_view characterLabel, std::string_view nameText, std::string_view text,
               double now, std::vector<Part> parts = {});
    // Sends the characters due by `now`; true when the shown text changed.
    bool Update(double now);
    void ShowAll(double now);
    // On to the next part, or End() after the last one.
    void Advance(double now);
    // The page as a save left it: its last part shown whole and already gone on from, without
    // page events (it was read before). `parts` as for Begin.
    void Restore(std::string_view characterLabel, std::string_view nameText, std::string_view text,
                 double now, std::vector<Part> parts = {});
    void End();
    void Reset();

private:
    void Complete(double now);
    void BeginPart(size_t index, double now);

    std::string characterLabel_;
    std::string nameText_;
    std::string text_;
    std::vector<Part> parts_;
    size_t part_ = 0;
    size_t shownBytes_ = 0;  // of the current part
    size_t shownCodePoints_ = 0;
    double beganAt_ = 0.0;
    double completedAt_ = 0.0;
    float speed_ = 30.0f;
    bool open_ = false;
    bool complete_ = false;
    rx::Subject<const ScenarioPage*> begin_;
    rx::Subject<const ScenarioPage*> change_;
    rx::Subject<const ScenarioPage*> endText_;
    rx::Subject<const ScenarioPage*> endPage_;
};

}  // namespace scenario
