#pragma once
// The backlog: the pages read so far in a scroll list, oldest at the top, each with its
// speaker's name and, when its page was voiced, a voice mark that plays the voice again.
// Opens at the bottom, on the newest page; 戻る (or Escape, through the quick menu) returns.
//
//   auto* log = dynamic_cast<scenario::BacklogScreen*>(screens.Find("BacklogScreen"));
//   log->Open(&mainGame);                 // reads the engine's backlog as it is now
//   log->PlayVoice(3);                    // what a tap on the fourth page's mark does
//
// Only the rows in sight have cells: a row's height comes from its text's length (a full-
// width character is as wide as the font is high), the list's content is as tall as all rows
// together, and cells are taken from a small pool and filled as the list scrolls, so a
// thousand pages open as fast as ten. The rows are what the backlog held when the screen
// opened; the story does not go on while it is open (the quick menu holds it).
// Not supported: jumping back to a page, ruby, rows that measure their text exactly.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/Vec2.h"
#include "platform/scenario/runtime/ScenarioBacklog.h"
#include "platform/scenario/screens/ScreenView.h"

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace scenario {

class ScenarioEngine;

class BacklogScreen : public ScreenView {
public:
    // "BacklogScreen" with its fields; a second call does nothing.
    static void RegisterType(engine::ComponentRegistry& registry);

    ScenarioEngine* Engine();
    void SetEngine(ScenarioEngine* engine) { engine_ = engine; }

    // The rows taken at the last opening, oldest first.
    const std::vector<BacklogEntry>& Rows() const { return rows_; }
    // The rows with a cell now, in the order of the list.
    std::vector<size_t> RowsInSight() const;
    // The cell object of a row in sight, else null.
    engine::SceneObject* CellOf(size_t row) const;
    // Plays the row's voice again; false when it has none or there is no sound.
    bool PlayVoice(size_t row);

    engine::Handle<engine::ScrollRect> _list;
    engine::Handle<engine::SceneObject> _content;  // the list's content (inside its viewport)
    engine::Handle<engine::Button> _btnBack;
    engine::Handle<engine::TextLabel> _textEmpty;  // shown while there is nothing to read
    int _nameFontSize = 24;
    int _textFontSize = 26;
    engine::Color _nameColor{0.96f, 0.80f, 0.86f, 1.0f};
    engine::Color _textColor = engine::Color::White();
    engine::Color _voiceColor{0.66f, 0.25f, 0.37f, 1.0f};

protected:
    void Start() override { Bind(); }
    void OnOpenScreen() override;
    void LateUpdate() override;

private:
    struct Cell {
        engine::Handle<engine::SceneObject> object;
        engine::Handle<engine::TextLabel> name;
        engine::Handle<engine::TextLabel> text;
        engine::Handle<engine::SceneObject> voice;
        size_t row = 0;
        bool used = false;
    };
    void Bind();
    float RowWidth() const;
    float RowHeight(const BacklogEntry& entry) const;
    static float NameHeight(const BacklogEntry& entry);
    // Fills the cells for the rows in sight and lets the others go.
    void Fill();
    Cell& MakeCell(engine::SceneObject& content);
    void Show(Cell& cell, size_t row, engine::SceneObject& content);

    engine::Handle<ScenarioEngine> engine_;
    bool bound_ = false;
    std::vector<BacklogEntry> rows_;
    std::vector<float> tops_;  // each row's top, down from the content's top; one more at the end
    std::vector<Cell> cells_;
    float filledAt_ = -1.0f;  // the content's y the cells were last filled for
};

}  // namespace scenario
