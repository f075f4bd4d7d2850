#pragma once
// The authoring overlay over the game: the data folder's errors, one line each as the log
// gives them ("sheets/Story.csv:12: unknown command 'Jmp'"), the first kShownLines of them
// and a count of the rest. It sits at the top of the screen, clear of the advert banner at
// the bottom, lets taps through to the game, and stays above the game's own roots (under the
// stand-in adverts, which cover everything while they play).
//
//   auto& overlay = app::ReloadOverlay::Create(world);
//   overlay.Show({"sheets/Story.csv:3: unknown command 'Jmp'"});
//   overlay.Show({});                     // a clean reload: gone
//
// A line too long for the screen is cut at its width with "…" (measured with the
// renderer's font). Not supported: scrolling to the lines left out.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Vec2.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace app {

class ReloadOverlay : public engine::Component {
public:
    static constexpr size_t kShownLines = 8;
    static constexpr int kFontSize = 22;

    static ReloadOverlay& Create(engine::World& world);

    // Empty hides the overlay.
    void Show(std::vector<std::string> errors);
    // Whether the heading tells the author that a save reads the folder again (--watch).
    void SetWatching(bool on) { watching_ = on; }
    bool IsShown() const;
    const std::vector<std::string>& Errors() const { return errors_; }
    // What the overlay's lines say, top to bottom (the heading first), as drawn.
    std::vector<std::string> ShownLines() const;

protected:
    void LateUpdate() override {
        if (IsShown()) Raise();
    }

private:
    void Raise();
    engine::Vec2 ScreenSize() const;
    void Build();

    std::vector<std::string> errors_;
    bool watching_ = false;
    engine::Handle<engine::SceneObject> panel_;
};

}  // namespace app
