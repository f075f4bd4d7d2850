/*
 * Shows a copy of the engine's backlog as a scrolling list built from a small pool of reused
 * cells. Opening the screen copies the entries, measures each row once into the running sums of
 * tops_, scrolls to the end and fills the cells. From then on LateUpdate watches the content's
 * position and calls Fill when it has moved; Fill frees cells that left the band in sight and has
 * Show lay out the rows that entered it. Row indexes in cells point into rows_ and tops_, so these
 * change only together, with the cells freed.
 */
#include "platform/scenario/screens/BacklogScreen.h"

#include <algorithm>
#include <string_view>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Image.h"
#include "platform/engine/TextMeasure.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/stage/SoundManager.h"

namespace scenario {

namespace {

constexpr float kNameHeight = 40.0f;
constexpr float kPadding = 18.0f;
constexpr float kVoiceWidth = 72.0f;

}  // namespace

void BacklogScreen::RegisterType(engine::ComponentRegistry& registry) {
    if (registry.Find("BacklogScreen")) return;
    registry.Register<BacklogScreen>("BacklogScreen")
        .Base<ScreenView>()
        .Field("_list", &BacklogScreen::_list)
        .Field("_content", &BacklogScreen::_content)
        .Field("_btnBack", &BacklogScreen::_btnBack)
        .Field("_textEmpty", &BacklogScreen::_textEmpty)
        .Field("_nameFontSize", &BacklogScreen::_nameFontSize)
        .Field("_textFontSize", &BacklogScreen::_textFontSize)
        .Field("_nameColor", &BacklogScreen::_nameColor)
        .Field("_textColor", &BacklogScreen::_textColor)
        .Field("_voiceColor", &BacklogScreen::_voiceColor);
}

ScenarioEngine* BacklogScreen::Engine() {
    // An engine that was set or found before is kept; while the handle is empty each call searches
    // again.
    if (!engine_) engine_ = GetWorld().FindObjectOfType<ScenarioEngine>(true);
    return engine_.Get();
}

void BacklogScreen::Bind() {
    // Start and OnOpenScreen both come here, whichever runs first. Without the flag a second
    // subscription would call Back twice for one click.
    if (bound_) return;
    bound_ = true;
    if (auto* back = _btnBack.Get())
        back->OnClick().Subscribe([this](rx::Unit) { Back(); }).AddTo(*this);
}

float BacklogScreen::RowWidth() const {
    const engine::SceneObject* content = _content.Get();
    // A content without a width yet gets 660, so that measuring and layout still have a usable
    // width.
    return content && content->Size().x > 0 ? content->Size().x : 660.0f;
}

float BacklogScreen::RowHeight(const BacklogEntry& entry) const {
    // Must match the text width Show uses, or the measured line count would not fit the label. At
    // a width of 660 it is 660 - 72 - 36 = 552.
    const float textWidth = std::max(1.0f, RowWidth() - kVoiceWidth - kPadding * 2);
    // Measured as the label draws it, so a long page is never cut and a short one leaves no
    // hole; a narration row has no name line.
    engine::TextMeasure& measure = engine::TextMeasure::Current();
    const size_t lines = measure.Measure(entry.text, _textFontSize, {textWidth, 0}).lines.size();
    return NameHeight(entry) + measure.HeightFor(lines, _textFontSize) + kPadding;
}

float BacklogScreen::NameHeight(const BacklogEntry& entry) {
    return entry.nameText.empty() ? 0.0f : kNameHeight;
}

void BacklogScreen::OnOpenScreen() {
    Bind();
    rows_.clear();
    // With no engine the rows stay empty, and the empty label shows.
    if (ScenarioEngine* e = Engine())
        rows_.assign(e->Backlog().Entries().begin(), e->Backlog().Entries().end());
    // Starts with 0 and gains one sum per row: heights of 100, 150 and 150 give 0, 100, 250, 400.
    // Row i spans tops_[i] to tops_[i + 1], and the last value is the full height, which is 0 for
    // an empty backlog.
    tops_.assign(1, 0.0f);
    tops_.reserve(rows_.size() + 1);
    for (const BacklogEntry& entry : rows_) tops_.push_back(tops_.back() + RowHeight(entry));
    // Cells still hold row numbers of the previous opening. Left in use, Fill would take those
    // rows as already shown and keep their old text.
    for (Cell& cell : cells_) {
        cell.used = false;
        if (engine::SceneObject* o = cell.object.Get()) o->SetActive(false);
    }
    if (engine::TextLabel* empty = _textEmpty.Get()) empty->Owner().SetActive(rows_.empty());
    // The height must be set before scrolling and filling, since Show places rows down from the
    // content's top edge.
    if (engine::SceneObject* content = _content.Get()) content->SetSize({RowWidth(), tops_.back()});
    // The newest page is what the player just read.
    if (engine::ScrollRect* list = _list.Get()) list->SetNormalizedPosition(1.0f);
    // Should Fill return early for want of a list, this value stays and lets LateUpdate try again.
    filledAt_ = -1.0f;
    Fill();
}

void BacklogScreen::LateUpdate() {
    if (!IsOpen()) return;
    const engine::SceneObject* content = _content.Get();
    if (content && content->LocalPosition().y != filledAt_) Fill();
}

// Needs tops_ to hold at least its leading 0, which OnOpenScreen puts there before the call.
void BacklogScreen::Fill() {
    engine::SceneObject* content = _content.Get();
    engine::ScrollRect* list = _list.Get();
    if (!content || !list) return;
    const engine::SceneObject* viewport = list->Viewport().Get();
    if (!viewport) viewport = &list->Owner();
    const float viewHeight = viewport->Size().y;
    const float height = tops_.back();
    const float y = content->LocalPosition().y;
    filledAt_ = y;
    // The band of the content in sight, as distances down from its top, with half a screen
    // more either way so a row scrolling in has its cell before it shows.
    const float margin = viewHeight * 0.5f;
    // Positions are measured between centres, so y = 0 shows the middle of the content. With a
    // height of 1000, a view of 400 and y = 300 the sight is 600 to 1000, and the margin of 200
    // widens it to 400 to 1200.
    const float from = height / 2 - viewHeight / 2 + y - margin;
    const float to = height / 2 + viewHeight / 2 + y + margin;
    // The first row whose bottom lies below `from`. With tops 0, 100, 250, 400 and from = 100, row
    // 0 ends exactly there and is left out, so this gives 1.
    const size_t first = static_cast<size_t>(
        std::upper_bound(tops_.begin() + 1, tops_.end(), from) - (tops_.begin() + 1));
    // The first row whose top is at or past `to`; the closing sum is left out of the search
    // because it starts no row. In the same example to = 250 gives 2, so row 1 is the last one
    // filled.
    const size_t last = static_cast<size_t>(std::lower_bound(tops_.begin(), tops_.end() - 1, to) -
                                            tops_.begin());  // one past
    // Cells are freed before any are taken, so a row scrolling in can reuse one that just scrolled
    // out and the pool stays small.
    for (Cell& cell : cells_)
        if (cell.used && (cell.row < first || cell.row >= last)) {
            cell.used = false;
            if (engine::SceneObject* o = cell.object.Get()) o->SetActive(false);
        }
    for (size_t row = first; row < last && row < rows_.size(); ++row) {
        if (std::any_of(cells_.begin(), cells_.end(),
                        [row](const Cell& c) { return c.used && c.row == row; }))
            continue;
        // A cell whose object has been destroyed is passed over, as it has nothing to show.
        auto free = std::find_if(cells_.begin(), cells_.end(),
                                 [](const Cell& c) { return !c.used && c.object; });
        Cell& cell = free != cells_.end() ? *free : MakeCell(*content);
        Show(cell, row, *content);
    }
}

BacklogScreen::Cell& BacklogScreen::MakeCell(engine::SceneObject& content) {
    // The click handler keeps this index rather than a pointer, because growing cells_ may move
    // the cells. Cells are not removed, so the index stays right.
    const size_t index = cells_.size();
    Cell cell;
    engine::SceneObject& row = content.CreateChild("Row");
    row.AddComponent<engine::Image>().SetColor({1, 1, 1, 0.06f});
    engine::SceneObject& name = row.CreateChild("Name");
    auto& nameLabel = name.AddComponent<engine::TextLabel>();
    // Fonts and colours are read only here; a pooled cell keeps them when it is reused for another
    // row.
    nameLabel.SetFontSize(_nameFontSize);
    nameLabel.SetColor(_nameColor);
    nameLabel.SetAlignment(engine::TextAlignment::UpperLeft);
    engine::SceneObject& text = row.CreateChild("Text");
    auto& textLabel = text.AddComponent<engine::TextLabel>();
    textLabel.SetFontSize(_textFontSize);
    textLabel.SetColor(_textColor);
    textLabel.SetAlignment(engine::TextAlignment::UpperLeft);
    engine::SceneObject& voice = row.CreateChild("Voice");
    voice.SetSize({kVoiceWidth - 12, 48});
    voice.AddComponent<engine::Image>().SetColor(_voiceColor);
    auto& button = voice.AddComponent<engine::Button>();
    engine::SceneObject& mark = voice.CreateChild("Text");
    mark.SetSize({kVoiceWidth - 12, 48});
    auto& markLabel = mark.AddComponent<engine::TextLabel>();
    markLabel.SetText("♪");
    markLabel.SetFontSize(28);
    markLabel.SetAlignment(engine::TextAlignment::MiddleCenter);
    button.OnClick()
        .Subscribe([this, index](rx::Unit) {
            // The row is looked up at the click, so a reused cell plays the voice of the row it
            // shows now.
            if (index < cells_.size() && cells_[index].used) PlayVoice(cells_[index].row);
        })
        .AddTo(*this);
    cell.object = &row;
    cell.name = &nameLabel;
    cell.text = &textLabel;
    cell.voice = &voice;
    cells_.push_back(cell);
    // The reference holds only until the next cell is added; Fill uses it at once.
    return cells_.back();
}

void BacklogScreen::Show(Cell& cell, size_t row, engine::SceneObject& content) {
    engine::SceneObject* object = cell.object.Get();
    if (!object) return;
    cell.used = true;
    cell.row = row;
    const BacklogEntry& entry = rows_[row];
    const float width = RowWidth();
    const float height = tops_[row + 1] - tops_[row];
    const float gap = 6.0f;  // between two rows
    object->SetSize({width, height - gap});
    // From the content's centre, with y upward: a content of 1000 and a row of 100 at top 100 give
    // 500 - 100 - 50 = 350. The object is shorter than its slot by the gap, which leaves 3 units
    // free above and below.
    object->SetLocalPosition({0, content.Size().y / 2 - tops_[row] - height / 2});
    const float textWidth = width - kVoiceWidth - kPadding * 2;
    const float left = -width / 2 + kPadding + textWidth / 2;
    if (engine::TextLabel* name = cell.name.Get()) {
        name->Owner().SetActive(!entry.nameText.empty());
        name->Owner().SetSize({textWidth, kNameHeight});
        name->Owner().SetLocalPosition({left, height / 2 - kPadding / 2 - kNameHeight / 2});
        name->SetText(entry.nameText);
    }
    if (engine::TextLabel* text = cell.text.Get()) {
        // What remains is the height RowHeight measured. For a named row of 118 that is 118 - 40 -
        // 18 = 60: the name spans 50 to 10 and the text 10 to -50 around the centre, so they meet
        // without overlap.
        const float textHeight = height - NameHeight(entry) - kPadding;
        text->Owner().SetSize({textWidth, textHeight});
        text->Owner().SetLocalPosition({left, -height / 2 + kPadding / 2 + textHeight / 2});
        text->SetText(entry.text);
    }
    if (engine::SceneObject* voice = cell.voice.Get()) {
        voice->SetActive(entry.HasVoice());
        voice->SetLocalPosition({width / 2 - kVoiceWidth / 2 - kPadding / 2,
                                 height / 2 - kPadding / 2 - kNameHeight / 2 - 8});
    }
    // Activated last, so the cell appears with its new text and place.
    if (!object->ActiveSelf()) object->SetActive(true);
}

std::vector<size_t> BacklogScreen::RowsInSight() const {
    std::vector<size_t> out;
    for (const Cell& cell : cells_)
        if (cell.used) out.push_back(cell.row);
    // Reuse mixes the order of the pool: after scrolling, the first cell may hold row 9 and the
    // next row 3.
    std::sort(out.begin(), out.end());
    return out;
}

engine::SceneObject* BacklogScreen::CellOf(size_t row) const {
    for (const Cell& cell : cells_)
        if (cell.used && cell.row == row) return cell.object.Get();
    return nullptr;
}

bool BacklogScreen::PlayVoice(size_t row) {
    // Guards callers that pass a row number of their own.
    if (row >= rows_.size()) return false;
    ScenarioEngine* e = Engine();
    SoundManager* sound = e ? e->Sound() : nullptr;
    return sound && ScenarioBacklog::PlayVoice(rows_[row], *sound);
}

}  // namespace scenario
