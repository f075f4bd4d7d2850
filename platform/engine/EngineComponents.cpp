/*
 * Gives the component registry the engine's component types, each under a text name with the
 * setters that can be reached by field name. The FieldTraits specialisations at the top turn JSON
 * values into the C++ types such setters take: Parse returns false for a value of the wrong shape,
 * and kExpected words what is accepted. Enums are written as names, matched exactly and converted
 * by position. The specialisations stand before RegisterEngineComponents because C++ requires them
 * to be declared before a use that would instantiate them.
 */
#include "platform/engine/EngineComponents.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/ContentSizeFitter.h"
#include "platform/engine/GridLayoutGroup.h"
#include "platform/engine/HorizontalLayoutGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/ModalPanel.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/Slider.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VerticalLayoutGroup.h"

namespace engine {

// Stays strict about the number's JSON type: -1 and 2.0 are both refused instead of being
// converted. nlohmann stores a parsed non-negative integer as unsigned, but a value built in C++
// from a signed int is stored as signed and is refused too, even when positive.
template <>
struct FieldTraits<size_t> : ValueField<size_t, FieldTraits<size_t>> {
    static constexpr std::string_view kExpected = "a whole number of 0 or more";
    static bool Parse(const nlohmann::json& v, size_t& out) {
        if (!v.is_number_unsigned()) return false;
        out = v.get<size_t>();
        return true;
    }
};

// The position in kNames is cast straight to the enum, so the list must follow the order of
// TextAlignment's values: "MiddleCenter" is at index 4 and becomes value 4. Inserting or moving an
// enumerator means changing this list with it.
template <>
struct FieldTraits<TextAlignment> : ValueField<TextAlignment, FieldTraits<TextAlignment>> {
    static constexpr std::string_view kExpected =
        "an alignment (UpperLeft … LowerRight, e.g. \"MiddleCenter\")";
    static constexpr std::array<std::string_view, 9> kNames = {
        "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
        "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    static bool Parse(const nlohmann::json& v, TextAlignment& out) {
        // Must come before get_ref, which throws when the value is not a string.
        if (!v.is_string()) return false;
        for (size_t i = 0; i < kNames.size(); ++i)
            if (v.get_ref<const std::string&>() == kNames[i]) {
                out = static_cast<TextAlignment>(i);
                return true;
            }
        return false;
    }
};

// An enum written as one of its names, in the order of its values.
template <typename E, size_t N>
struct NamedField {
    // The comparison is case-sensitive, and `out` keeps its old value when no name matches. N must
    // equal the number of names passed: too many do not compile, but too few do, and the entries
    // left over are empty views that an empty JSON string would match.
    static bool Parse(const nlohmann::json& v, E& out,
                      const std::array<std::string_view, N>& names) {
        if (!v.is_string()) return false;
        for (size_t i = 0; i < N; ++i)
            if (v.get_ref<const std::string&>() == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
        return false;
    }
};

template <>
struct FieldTraits<GridLayoutGroup::Corner>
    : ValueField<GridLayoutGroup::Corner, FieldTraits<GridLayoutGroup::Corner>> {
    static constexpr std::string_view kExpected =
        "a corner (\"UpperLeft\", \"UpperRight\", \"LowerLeft\" or \"LowerRight\")";
    static bool Parse(const nlohmann::json& v, GridLayoutGroup::Corner& out) {
        // List order sets the result: "LowerLeft" is third and becomes the corner with value 2.
        return NamedField<GridLayoutGroup::Corner, 4>::Parse(
            v, out, {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"});
    }
};

template <>
struct FieldTraits<GridLayoutGroup::Axis>
    : ValueField<GridLayoutGroup::Axis, FieldTraits<GridLayoutGroup::Axis>> {
    static constexpr std::string_view kExpected = "\"Horizontal\" or \"Vertical\"";
    static bool Parse(const nlohmann::json& v, GridLayoutGroup::Axis& out) {
        // "Horizontal" must stay first, as it maps to value 0 of Axis and "Vertical" to value 1.
        return NamedField<GridLayoutGroup::Axis, 2>::Parse(v, out, {"Horizontal", "Vertical"});
    }
};

template <>
struct FieldTraits<ContentSizeFitter::Fit>
    : ValueField<ContentSizeFitter::Fit, FieldTraits<ContentSizeFitter::Fit>> {
    static constexpr std::string_view kExpected = "\"Unconstrained\" or \"PreferredSize\"";
    static bool Parse(const nlohmann::json& v, ContentSizeFitter::Fit& out) {
        // "Unconstrained" maps to value 0 of Fit and "PreferredSize" to value 1.
        return NamedField<ContentSizeFitter::Fit, 2>::Parse(v, out,
                                                            {"Unconstrained", "PreferredSize"});
    }
};

// One number for every side, or [left, right, top, bottom].
template <>
struct FieldTraits<LayoutPadding> : ValueField<LayoutPadding, FieldTraits<LayoutPadding>> {
    static constexpr std::string_view kExpected =
        "a number or [left, right, top, bottom] of numbers";
    static bool Parse(const nlohmann::json& v, LayoutPadding& out) {
        // The short form: 8 means the same as [8, 8, 8, 8].
        if (v.is_number()) {
            auto side = v.get<float>();
            out = {side, side, side, side};
            // A valid JSON number can be too large for a float, 1e39 for example, and would arrive
            // as infinity. Here `out` has already been written when false is returned, so a caller
            // must not use it after a failure.
            return std::isfinite(side);
        }
        if (!v.is_array() || v.size() != 4) return false;
        // The sides are collected apart from `out`, so a bad entry, even the fourth, leaves the
        // caller's padding unchanged.
        float sides[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!v[i].is_number()) return false;
            sides[i] = v[i].get<float>();
            if (!std::isfinite(sides[i])) return false;
        }
        // Filled by position: the order left, right, top, bottom has to agree with LayoutPadding
        // and with the text in kExpected.
        out = {sides[0], sides[1], sides[2], sides[3]};
        return true;
    }
};

void RegisterEngineComponents(ComponentRegistry& registry) {
    // Makes a second call on the same registry do nothing. "TextLabel" stands for the whole set,
    // so registering that name elsewhere beforehand would skip every component below.
    if (registry.Find("TextLabel")) return;

    // Types used as a base are registered ahead of those that name them: Graphic before TextLabel,
    // Image and RawImage, and Image before SpriteRenderer. The quoted strings are separate from
    // the C++ names, so renaming a method need not change them, while changing a string changes
    // the name a component or field is found by.
    registry.Register<Graphic>("Graphic")
        .Setter("color", &Graphic::SetColor)
        .Setter("raycastTarget", &Graphic::SetRaycastTarget);
    registry.Register<TextLabel>("TextLabel")
        .Base<Graphic>()
        .Setter("text", &TextLabel::SetText)
        .Setter("fontSize", &TextLabel::SetFontSize)
        .Setter("alignment", &TextLabel::SetAlignment);
    registry.Register<Image>("Image").Base<Graphic>().Setter("sprite", &Image::SetSprite);
    registry.Register<SpriteRenderer>("SpriteRenderer").Base<Image>();
    registry.Register<RawImage>("RawImage")
        .Base<Graphic>()
        .Setter("texture", &RawImage::SetTexture);
    registry.Register<CanvasGroup>("CanvasGroup")
        .Setter("alpha", &CanvasGroup::SetAlpha)
        .Setter("interactable", &CanvasGroup::SetInteractable)
        .Setter("blocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
    // Registered without setters: the type can be found by name but offers no fields here.
    registry.Register<ModalPanel>("ModalPanel");
    registry.Register<Button>("Button")
        .Setter("interactable", &Button::SetInteractable)
        .Setter("targetGraphic", &Button::SetTargetGraphic)
        .Setter("disabledColor", &Button::SetDisabledColor);
    // `text` is listed after the character limit and the two linked components, so that if setters
    // run in this order they are in place when the text arrives.
    registry.Register<InputField>("InputField")
        .Setter("characterLimit", &InputField::SetCharacterLimit)
        .Setter("interactable", &InputField::SetInteractable)
        .Setter("textComponent", &InputField::SetTextComponent)
        .Setter("placeholder", &InputField::SetPlaceholder)
        .Setter("text", &InputField::SetText);
    // `value` is listed after the range and wholeNumbers for the same reason: set first, it would
    // meet the slider's earlier limits.
    registry.Register<Slider>("Slider")
        .Setter("minValue", &Slider::SetMinValue)
        .Setter("maxValue", &Slider::SetMaxValue)
        .Setter("wholeNumbers", &Slider::SetWholeNumbers)
        .Setter("interactable", &Slider::SetInteractable)
        .Setter("value", &Slider::SetValue);
    registry.Register<Animator>("Animator").Setter("controller", &Animator::SetController);
    registry.Register<ParticleEffect>("ParticleEffect")
        .Setter("duration", &ParticleEffect::SetDuration)
        .Setter("loop", &ParticleEffect::SetLoop)
        .Setter("emissionRate", &ParticleEffect::SetEmissionRate)
        .Setter("burst", &ParticleEffect::SetBurst)
        .Setter("lifetime", &ParticleEffect::SetLifetime)
        .Setter("speed", &ParticleEffect::SetSpeed)
        .Setter("playOnAwake", &ParticleEffect::SetPlayOnAwake);
    // `padding` accepts either form read by the LayoutPadding traits. `childWidth` is offered for
    // this group and has no counterpart in the vertical one.
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .Setter("spacing", &HorizontalLayoutGroup::SetSpacing)
        .Setter("childWidth", &HorizontalLayoutGroup::SetChildWidth)
        .Setter("padding", &HorizontalLayoutGroup::SetPadding)
        .Setter("childAlignment", &HorizontalLayoutGroup::SetChildAlignment);
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup")
        .Setter("spacing", &VerticalLayoutGroup::SetSpacing)
        .Setter("padding", &VerticalLayoutGroup::SetPadding)
        .Setter("childAlignment", &VerticalLayoutGroup::SetChildAlignment);
    // `startCorner` and `startAxis` are written as the names listed in the Corner and Axis traits
    // above; a new enumerator needs its name added there before data can use it.
    registry.Register<GridLayoutGroup>("GridLayoutGroup")
        .Setter("cellSize", &GridLayoutGroup::SetCellSize)
        .Setter("spacing", &GridLayoutGroup::SetSpacing)
        .Setter("columns", &GridLayoutGroup::SetColumns)
        .Setter("startCorner", &GridLayoutGroup::SetStartCorner)
        .Setter("startAxis", &GridLayoutGroup::SetStartAxis)
        .Setter("padding", &GridLayoutGroup::SetPadding)
        .Setter("childAlignment", &GridLayoutGroup::SetChildAlignment);
    // Both directions take the same Fit names, and each is set on its own.
    registry.Register<ContentSizeFitter>("ContentSizeFitter")
        .Setter("horizontalFit", &ContentSizeFitter::SetHorizontalFit)
        .Setter("verticalFit", &ContentSizeFitter::SetVerticalFit)
        .Setter("pivot", &ContentSizeFitter::SetPivot);
    registry.Register<RectMask>("RectMask");
    registry.Register<ScrollRect>("ScrollRect")
        .Setter("content", &ScrollRect::SetContent)
        .Setter("viewport", &ScrollRect::SetViewport)
        .Setter("inertia", &ScrollRect::SetInertia)
        .Setter("decelerationRate", &ScrollRect::SetDecelerationRate)
        .Setter("scrollSensitivity", &ScrollRect::SetScrollSensitivity);
    registry.Register<Camera>("Camera")
        .Setter("referenceSize", &Camera::SetReferenceSize)
        .Setter("backgroundColor", &Camera::SetBackgroundColor);
}

}  // namespace engine
