#pragma once
// The way out of a collection: back always leads to the start selection, also when the
// collection was opened from the in-game menu over a running story.
//
//   CollectionExit::ToStartSelection(*this, _startSelectPanel.Get());
//
// A story playing under the collection is left as the menu's back to the title leaves it:
// the auto-save is written while the story still stands where the player was, the story
// stops and its game screen closes, so the start selection's Continue resumes there.
// `startSelect` left null is the StartSelectPanel among the collection's screens.
namespace scenario {
class ScreenView;
}

namespace Scripts::UI {

class CollectionExit {
public:
    CollectionExit() = delete;

    static void ToStartSelection(scenario::ScreenView& collection,
                                 scenario::ScreenView* startSelect);
};

}  // namespace Scripts::UI
