/*
 * Builds immutable sprites from a shared texture, checking the rectangle, pivot and density first.
 * Whole goes through Create as well, so both report bad input by a log line and a null result.
 */
#include "platform/engine/Sprite.h"

#include <cmath>
#include <string>

#include "platform/engine/Log.h"

namespace engine {
namespace {

std::string Describe(Rect r) {
    auto f = [](float v) {
        std::string s = std::to_string(v);
        // Trimming stops at the decimal point, so zeros before it survive: "10.500000" becomes
        // "10.5", and "100.000000" becomes "100." and then "100".
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "(" + std::string.
    std::string out = "(";
    out.append(f(r.x)).append(", ").append(f(r.y)).append(", ");
    out.append(f(r.width)).append(", ").append(f(r.height)).append(")");
    return out;
}

bool Finite(Rect r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

}  // namespace

// The rectangle may touch the texture's far edges: in a texture 1010 wide, x 0 with width 1010
// passes, but x 1 with the same width reaches 1011 and fails.
std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect rect,
                                             Vec2 pivot, float pixelsPerUnit) {
    if (!texture) {
        Log::Error("Sprite: no texture");
        return nullptr;
    }
    const std::string& name = texture->Name();
    // Written as negations so that NaN fails every test.
    if (!Finite(rect) || !(rect.width > 0) || !(rect.height > 0) || !(rect.x >= 0) ||
        !(rect.y >= 0) || !(rect.x + rect.width <= static_cast<float>(texture->Width())) ||
        !(rect.y + rect.height <= static_cast<float>(texture->Height()))) {
        Log::Error("Sprite of " + name + ": rectangle " + Describe(rect) + " is not inside the " +
                   std::to_string(texture->Width()) + "x" + std::to_string(texture->Height()) +
                   " texture");
        return nullptr;
    }
    if (!(pivot.x >= 0 && pivot.x <= 1 && pivot.y >= 0 && pivot.y <= 1)) {
        Log::Error("Sprite of " + name + ": pivot must be between (0, 0) and (1, 1)");
        return nullptr;
    }
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        Log::Error("Sprite of " + name + ": pixels per unit must be positive");
        return nullptr;
    }
    // std::make_shared needs a public constructor; the private Key type marks it as internal,
    // since outside code cannot name it.
    return std::make_shared<const Sprite>(Key{}, std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<const Sprite> Sprite::Whole(std::shared_ptr<const Texture> texture) {
    // Tested here because the size is read from the texture below; Create then logs the error.
    if (!texture) return Create(nullptr, {});
    Rect all{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Create(std::move(texture), all);
}

Sprite::Sprite(Key, std::shared_ptr<const Texture> texture, Rect rect, Vec2 pivot,
               float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {}

}  // namespace engine
