#pragma once
// Measures how readable a template's labels are against what lies under them: for every
// TextLabel over a picture (a button, the name box, a window), the WCAG 2 contrast ratio of
// its colour against each pixel under the spot its text takes, and whether that spot is one
// flat colour (a gloss or highlight running through the text is not).
//
//   auto pairs = LabelContrast::Measure(json, [&](std::string_view sprite) { return Load(sprite);
//   }); for (auto& p : pairs) EXPECT_GE(p.worstRatio, 4.5) << p.path;
//
// The text's spot is laid out with engine::TextMeasure's fixed advances at the label's
// alignment; a label the game fills at run time (empty in the template) is measured with a
// name-long sample. The picture under a label is the last one drawn beneath the middle of its
// text: its own object's, an ancestor's, or one an earlier sibling (of it or of an ancestor)
// draws, such as a button's face. Pixels are the sprite stretched over its object, tinted by
// the Image's colour and laid over white (the stock screens' paper). Plain colour fills count
// when opaque.
// Not supported: rotated or scaled objects, sprite sheets (a sprite is its whole picture).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Texture.h"
#include "platform/engine/Vec2.h"

namespace tests {

class LabelContrast {
public:
    struct Pair {
        std::string path;        // of the label, from the template's root
        std::string background;  // the picture's sprite path, or the fill colour
        engine::Vec2 backgroundSize;
        double worstRatio = 0;  // the lowest contrast over the text's spot
        bool flat = true;       // one colour under the whole spot
    };
    using SpriteLookup = std::function<std::shared_ptr<const engine::Texture>(std::string_view)>;

    static std::vector<Pair> Measure(const nlohmann::json& root, const SpriteLookup& sprites);

    static double Luminance(engine::Color c);
    static double Ratio(engine::Color a, engine::Color b);
    static engine::Color ParseColor(std::string_view hex);
};

}  // namespace tests
