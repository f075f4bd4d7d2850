#pragma once
// The page being shown: the character label and name of the speaker, the text, and how
// much of it has been sent so far at the text speed (code points per second on the frame
// clock). The engine drives it; others read it and subscribe to its events.
//
//   engine.Page().OnEndText().Subscribe([](const ScenarioPage* page) { ... }).AddTo(*this);
//   if (engine.Page().IsSending()) ...   // still typing
//
// Events: begin text (a page starts), change text (more characters shown), end text (all
// shown), end page (the player, auto mode or skip went on). A speed of 0 or less shows a
// page whole at once. Not supported: ruby, inline tags, per-character speed changes.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"

namespace scenario {

class ScenarioPage {
public:
    const std::string& CharacterLabel() const { return characterLabel_; }
    // What the name box shows: the character setting's display name, or the label.
    const std::string& NameText() const { return nameText_; }
    const std::string& Text() const { return text_; }
    std::string_view ShownText() const { return std::string_view(text_).substr(0, shownBytes_); }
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

    // Engine side.
    void Begin(std::string_view characterLabel, std::string_view nameText, std::string_view text,
               double now);
    // Sends the characters due by `now`; true when the shown text changed.
    bool Update(double now);
    void ShowAll(double now);
    // The page as a save left it: shown whole and already gone on from, without page events
    // (it was read before).
    void Restore(std::string_view characterLabel, std::string_view nameText, std::string_view text,
                 double now);
    void End();
    void Reset();

private:
    void Complete(double now);

    std::string characterLabel_;
    std::string nameText_;
    std::string text_;
    size_t shownBytes_ = 0;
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
