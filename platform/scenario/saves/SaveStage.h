#pragma once
// What the player saw when the save was made, so that a load shows the same screen: the
// pictures on the layers (background, characters in their poses, sprites, particles) with
// their places, the event mode, the music playing, and the message window's page.
//
//   scenario::SaveStage stage = scenario::StageCapture::Take(engine);
//   scenario::SaveByteWriter w;
//   stage.Write(w);
//   scenario::SaveStage back;
//   scenario::SaveByteReader r(w.Bytes());
//   if (!back.Read(r)) ...                 // damaged
//
// A picture keeps its file and, when a setting row gave it, that row's label and pattern, so
// that a load after the setting sheets changed shows what the row names now. Positions and
// scales are finite: a record holding anything else is damaged. Not supported: fades under
// way (a picture is kept at its end state), several message windows' pages, sound effects and
// voices (they end on their own).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/scenario/sheets/SettingSheets.h"

namespace scenario {

class SaveByteReader;
class SaveByteWriter;

class SaveStage {
public:
    struct Picture {
        std::string layer;
        LayerType group = LayerType::Bg;  // the layer's type: where it goes when the layer is gone
        std::string name;                 // the object's name on the layer
        std::string fileName;             // the picture, or a particle's template
        std::string label;                // the setting row's; empty when no row gave it
        std::string pattern;
        bool particle = false;
        float x = 0, y = 0;
        float scaleX = 1, scaleY = 1;

        bool operator==(const Picture&) const = default;
    };
    struct Page {
        std::string window;  // the message window's name
        std::string characterLabel;
        std::string nameText;
        std::string text;

        bool operator==(const Page&) const = default;
    };

    std::vector<Picture> pictures;  // back to front
    bool eventMode = false;
    std::string bgm;  // empty: no music
    std::optional<Page> page;

    bool Empty() const { return pictures.empty() && !eventMode && bgm.empty() && !page; }

    void Write(SaveByteWriter& w) const;
    // False when the bytes are not a stage (the reader then has failed too).
    bool Read(SaveByteReader& r);

    bool operator==(const SaveStage&) const = default;
};

}  // namespace scenario
