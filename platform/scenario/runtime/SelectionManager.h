#pragma once
// The choices of a selection set and whether they are shown. Consecutive Selection rows
// add their choices; the last row of the run shows the set and the scenario waits until
// one is chosen (or the set is closed).
//
//   engine.Selections().OnShown().Subscribe([&](const auto& choices) { draw(choices); });
//   engine.Selections().Choose(1);   // jumps to the second choice's label
//
// Close() hides the set without choosing; a scenario waiting for it goes on with the row
// after the Selection rows. Not supported: choices hidden by a condition, timed choices.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"

namespace scenario {

struct SelectionChoice {
    std::string label;
    std::string text;
    bool operator==(const SelectionChoice&) const = default;
};

class SelectionManager {
public:
    const std::vector<SelectionChoice>& Choices() const { return choices_; }
    bool IsShowing() const { return showing_; }
    // False when nothing is shown or `index` is out of range.
    bool Choose(size_t index);
    void Close();

    rx::Observable<std::vector<SelectionChoice>> OnShown() const { return shown_.AsObservable(); }
    rx::Observable<SelectionChoice> OnChosen() const { return chosen_.AsObservable(); }

    // Engine side.
    void Add(SelectionChoice choice) { choices_.push_back(std::move(choice)); }
    void Show();
    void Reset();
    void SetJump(std::function<void(const std::string& label)> jump) { jump_ = std::move(jump); }

private:
    std::vector<SelectionChoice> choices_;
    bool showing_ = false;
    std::function<void(const std::string&)> jump_;
    rx::Subject<std::vector<SelectionChoice>> shown_;
    rx::Subject<SelectionChoice> chosen_;
};

}  // namespace scenario
