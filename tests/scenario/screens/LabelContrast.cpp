/*
 * Walks a template's JSON tree and, for each label with a picture or opaque fill behind the middle
 * of its text, compares the ink with the backdrop at points one unit apart. Walk carries each
 * object's centre and size down the tree together with the list of pictures drawn so far. TextBox
 * works out the spot the text takes, Under gives the colour at a point, and Ratio scores it.
 * Nothing is kept between calls, and the textures come from the caller's lookup.
 */
#include "scenario/screens/LabelContrast.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/TextLabel.h"
#include "platform/engine/TextMeasure.h"

namespace tests {

namespace {

using engine::Color;
using engine::Vec2;

constexpr std::string_view kSample = "あいうえ";  // a name's length, for labels filled later

// A picture that labels may lie on. Walk keeps these in drawing order; centre and size are in the
// root's units, y up.
struct Backdrop {
    std::string name;
    std::shared_ptr<const engine::Texture> sprite;  // null: a plain fill
    Color tint;
    Vec2 centre;
    Vec2 size;
};

struct Box {
    float left, top, right, bottom;  // reference units, y up
};

// Returns the first component of that type. The pointer leads into `node`, so the JSON must
// outlive it.
const nlohmann::json* FindComponent(const nlohmann::json& node, std::string_view type) {
    if (!node.contains("components")) return nullptr;
    for (const auto& c : node["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Values that are not strings give the fallback too, which is why TextBox reads the numeric
// fontSize by itself.
std::string Field(const nlohmann::json& component, const char* name, std::string fallback) {
    if (!component.contains("fields") || !component["fields"].contains(name)) return fallback;
    const auto& v = component["fields"][name];
    return v.is_string() ? v.get<std::string>() : fallback;
}

Vec2 Pair2(const nlohmann::json& node, const char* key, Vec2 fallback) {
    if (!node.contains(key)) return fallback;
    return {node[key][0].get<float>(), node[key][1].get<float>()};
}

// Where the text of a label lies inside its rectangle.
Box TextBox(const nlohmann::json& label, Vec2 centre, Vec2 size) {
    std::string text = Field(label, "text", "");
    if (text.empty()) text = kSample;
    int fontSize = 28;
    if (label.contains("fields") && label["fields"].contains("fontSize"))
        fontSize = label["fields"]["fontSize"].get<int>();
    const std::string alignment = Field(label, "alignment", "UpperLeft");
    engine::TextMeasure& measure = engine::TextMeasure::Current();
    const auto layout = measure.Measure(text, fontSize, {size.x, size.y});
    float width = 0;
    for (size_t i = 0; i < layout.fitting; ++i) {
        const auto& line = layout.lines[i];
        // `begin` and `end` are byte offsets into the UTF-8 text, so the slice is decoded before
        // its characters are counted.
        const auto codePoints = engine::TextMeasure::Decode(
            std::string_view(text).substr(line.begin, line.end - line.begin));
        float w = 0;
        // ASCII takes half the font size and anything else the full size: at 28, one Latin letter
        // and one kana make 14 + 28 = 42.
        for (char32_t c : codePoints) w += c < 0x80 ? fontSize / 2 : fontSize;
        width = std::max(width, std::min(w, size.x));
    }
    const float height = std::min(measure.HeightFor(layout.fitting, fontSize), size.y);
    const float left = centre.x - size.x / 2, right = centre.x + size.x / 2;
    const float top = centre.y + size.y / 2, bottom = centre.y - size.y / 2;
    Box box{};
    // The end of the alignment's name sets the horizontal side and its start the vertical one; a
    // name that matches neither case is centred on that axis. With a 400-wide label centred on 0
    // and text 170 wide, "Right" gives 30 to 200.
    if (alignment.ends_with("Left")) {
        box.left = left;
    } else if (alignment.ends_with("Right")) {
        box.left = right - width;
    } else {
        box.left = centre.x - width / 2;
    }
    box.right = box.left + width;
    if (alignment.starts_with("Upper"))
        box.top = top;
    else if (alignment.starts_with("Lower"))
        box.top = bottom + height;
    else
        box.top = centre.y + height / 2;
    box.bottom = box.top - height;
    return box;
}

Color Under(const Backdrop& b, float x, float y) {
    Color c = b.tint;
    if (b.sprite && b.sprite->HasPixels()) {
        const int w = b.sprite->Width(), h = b.sprite->Height();
        const float u = (x - (b.centre.x - b.size.x / 2)) / b.size.x;
        // Pixel rows run downwards while y runs up, so v is taken from the top edge: in a backdrop
        // 100 high centred on 0, y = 30 gives 0.2, row 4 of 20.
        const float v = ((b.centre.y + b.size.y / 2) - y) / b.size.y;
        // The clamp keeps the far edge, where u is 1, inside the picture. It also covers text
        // reaching past the backdrop, since Walk tests only the text's middle.
        const int px = std::clamp(static_cast<int>(u * static_cast<float>(w)), 0, w - 1);
        const int py = std::clamp(static_cast<int>(v * static_cast<float>(h)), 0, h - 1);
        const uint8_t* p = &b.sprite->Pixels()[(static_cast<size_t>(py) * w + px) * 4];
        c = {c.r * p[0] / 255.0f, c.g * p[1] / 255.0f, c.b * p[2] / 255.0f, c.a * p[3] / 255.0f};
    }
    // Over white paper.
    return {c.r * c.a + (1 - c.a), c.g * c.a + (1 - c.a), c.b * c.a + (1 - c.a), 1};
}

// The picture an object draws itself: a sprite, or an opaque plain fill.
std::optional<Backdrop> OwnBackdrop(const nlohmann::json& node, Vec2 centre, Vec2 size,
                                    const LabelContrast::SpriteLookup& sprites) {
    const nlohmann::json* image = FindComponent(node, "Image");
    if (!image) return std::nullopt;
    const std::string sprite = Field(*image, "sprite", "");
    const Color tint = LabelContrast::ParseColor(Field(*image, "color", "#FFFFFF"));
    if (!sprite.empty()) return Backdrop{sprite, sprites(sprite), tint, centre, size};
    // A translucent fill is no backdrop, so the search goes on to what was drawn before it. An
    // Image with neither sprite nor colour counts as opaque white.
    if (tint.a >= 1.0f) return Backdrop{Field(*image, "color", ""), nullptr, tint, centre, size};
    return std::nullopt;
}

void Walk(const nlohmann::json& node, const std::string& path, Vec2 parentCentre, Vec2 parentSize,
          std::vector<Backdrop> backdrops, const LabelContrast::SpriteLookup& sprites,
          std::vector<LabelContrast::Pair>& out) {
    const Vec2 centre = parentCentre + Pair2(node, "position", {0, 0});
    const Vec2 size = Pair2(node, "size", parentSize);
    // Added before the label is looked at, so a label with an Image on its own object is measured
    // against that one.
    if (std::optional<Backdrop> own = OwnBackdrop(node, centre, size, sprites))
        backdrops.push_back(std::move(*own));
    const nlohmann::json* label = FindComponent(node, "TextLabel");
    const Box box = label ? TextBox(*label, centre, size) : Box{};
    // The picture drawn last under the middle of the text.
    const Backdrop* found = nullptr;
    for (auto it = backdrops.rbegin(); label && it != backdrops.rend() && !found; ++it) {
        const float x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
        if (std::fabs(x - it->centre.x) <= it->size.x / 2 &&
            std::fabs(y - it->centre.y) <= it->size.y / 2)
            found = &*it;
    }
    if (found) {
        const Backdrop& under = *found;
        const Color ink = LabelContrast::ParseColor(Field(*label, "color", "#000000"));
        // The ratio starts far above any real one, so the first sample replaces it.
        LabelContrast::Pair pair{path, under.name, under.size, 1e9, true};
        Color first{};
        bool any = false;
        // Samples sit in the middle of each unit: a spot from 0 to 3 is read at 0.5, 1.5 and 2.5.
        for (float y = box.bottom + 0.5f; y < box.top; y += 1.0f) {
            for (float x = box.left + 0.5f; x < box.right; x += 1.0f) {
                const Color c = Under(under, x, y);
                pair.worstRatio = std::min(pair.worstRatio, LabelContrast::Ratio(ink, c));
                // Each sample is compared with the first and not with its neighbour, so a slow
                // gradient is not flat either.
                if (!any) first = c;
                any = true;
                // A few levels of a channel are the picture's own antialiasing and rounding.
                constexpr float kFlat = 6.0f / 255.0f;
                if (std::fabs(c.r - first.r) > kFlat || std::fabs(c.g - first.g) > kFlat ||
                    std::fabs(c.b - first.b) > kFlat)
                    pair.flat = false;
            }
        }
        // A spot too small to hold a sample gives no pair, so the starting ratio is never
        // reported.
        if (any) out.push_back(pair);
    }
    if (!node.contains("children")) return;
    for (const auto& child : node["children"]) {
        // The child works on its own copy of the list: what its descendants draw does not reach
        // its later siblings.
        Walk(child, path + "/" + child.value("name", "?"), centre, size, backdrops, sprites, out);
        // A child's own picture (a button's face, a panel's frame) lies under the children
        // drawn after it.
        if (std::optional<Backdrop> own =
                OwnBackdrop(child, centre + Pair2(child, "position", {0, 0}),
                            Pair2(child, "size", size), sprites))
            backdrops.push_back(std::move(*own));
    }
}

}  // namespace

std::vector<LabelContrast::Pair> LabelContrast::Measure(const nlohmann::json& root,
                                                        const SpriteLookup& sprites) {
    std::vector<Pair> out;
    Walk(root, root.value("name", "?"), {0, 0}, Pair2(root, "size", {750, 1334}), {}, sprites, out);
    return out;
}

double LabelContrast::Luminance(Color c) {
    auto channel = [](float v) {
        const double s = std::clamp(static_cast<double>(v), 0.0, 1.0);
        // Undoes the sRGB curve, because the weights below apply to linear light. Alpha is left
        // out, which is why Under returns an opaque colour.
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double LabelContrast::Ratio(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The order of the colours does not matter. Equal ones give 1, and black on white gives 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color LabelContrast::ParseColor(std::string_view hex) {
    if (hex.starts_with('#')) hex.remove_prefix(1);
    auto byte = [&](size_t at) {
        return static_cast<float>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)) / 255.0f;
    };
    // Checked before `byte` reads anything: a length other than 6 or 8 digits gives white.
    // "#FF000080" is red with alpha 128 / 255, about 0.5.
    if (hex.size() != 6 && hex.size() != 8) return Color::White();
    return {byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f};
}

}  // namespace tests
