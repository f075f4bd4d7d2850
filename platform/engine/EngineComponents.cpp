#include "platform/engine/EngineComponents.h"

#include <array>
#include <memory>
#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/HorizontalLayoutGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Log.h"
#include "platform/engine/ModalPanel.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextLabel.h"

namespace engine {

template <>
struct FieldTraits<std::shared_ptr<const Texture>> {
    using Prepared = std::string;
    static bool Prepare(const nlohmann::json& v, const ReferenceResolver& refs, std::string& out,
                        std::string& error) {
        if (v.is_null()) {
            out.clear();
            return true;
        }
        return ResourcePathField::Prepare(v, refs, out, error);
    }
    static void Apply(std::shared_ptr<const Texture>& field, const std::string& path,
                      const InstanceRefs&) {
        Resources* r = Resources::Current();
        if (!path.empty() && !r) Log::Error("Texture '" + path + "': no Resources to load it from");
        field = path.empty() || !r ? nullptr : r->LoadTexture(path);
        // A named picture that cannot be had (the line above said why) becomes a texture
        // without pixels, which hosts draw as a placeholder rather than as a plain panel.
        if (!field && !path.empty()) field = Texture::Create(path, 1, 1);
    }
};

template <>
struct FieldTraits<std::shared_ptr<const Sprite>> {
    using Prepared = std::string;
    static bool Prepare(const nlohmann::json& v, const ReferenceResolver& refs, std::string& out,
                        std::string& error) {
        return FieldTraits<std::shared_ptr<const Texture>>::Prepare(v, refs, out, error);
    }
    static void Apply(std::shared_ptr<const Sprite>& field, const std::string& path,
                      const InstanceRefs& refs) {
        std::shared_ptr<const Texture> texture;
        FieldTraits<std::shared_ptr<const Texture>>::Apply(texture, path, refs);
        field = texture ? Sprite::Whole(std::move(texture)) : nullptr;
    }
};

template <>
struct FieldTraits<std::shared_ptr<const AnimatorController>> {
    using Prepared = std::string;
    static bool Prepare(const nlohmann::json& v, const ReferenceResolver& refs, std::string& out,
                        std::string& error) {
        return FieldTraits<std::shared_ptr<const Texture>>::Prepare(v, refs, out, error);
    }
    static void Apply(std::shared_ptr<const AnimatorController>& field, const std::string& path,
                      const InstanceRefs&) {
        field = nullptr;
        if (path.empty()) return;
        Resources* r = Resources::Current();
        if (!r) {
            Log::Error("Animator controller '" + path + "': no Resources to load it from");
            return;
        }
        field = AnimatorController::LoadFile(r->Root() / (path + ".json"));
    }
};

template <>
struct FieldTraits<size_t> : ValueField<size_t, FieldTraits<size_t>> {
    static constexpr std::string_view kExpected = "a whole number of 0 or more";
    static bool Parse(const nlohmann::json& v, size_t& out) {
        if (!v.is_number_unsigned()) return false;
        out = v.get<size_t>();
        return true;
    }
};

template <>
struct FieldTraits<TextAlignment> : ValueField<TextAlignment, FieldTraits<TextAlignment>> {
    static constexpr std::string_view kExpected =
        "an alignment (UpperLeft … LowerRight, e.g. \"MiddleCenter\")";
    static constexpr std::array<std::string_view, 9> kNames = {
        "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
        "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    static bool Parse(const nlohmann::json& v, TextAlignment& out) {
        if (!v.is_string()) return false;
        for (size_t i = 0; i < kNames.size(); ++i)
            if (v.get_ref<const std::string&>() == kNames[i]) {
                out = static_cast<TextAlignment>(i);
                return true;
            }
        return false;
    }
};

void RegisterEngineComponents(ComponentRegistry& registry) {
    if (registry.Find("TextLabel")) return;

    registry.Register<Graphic>("Graphic")
        .Setter("color", &Graphic::SetColor)
        .Setter("raycastTarget", &Graphic::SetRaycastTarget);
    registry.Register<TextLabel>("TextLabel")
        .Base<Graphic>()
        .Setter("text", &TextLabel::SetText)
        .Setter("fontSize", &TextLabel::SetFontSize)
        .Setter("alignment", &TextLabel::SetAlignment);
    registry.Register<Image>("Image").Base<Graphic>().Setter("sprite", &Image::SetSprite);
    registry.Register<RawImage>("RawImage")
        .Base<Graphic>()
        .Setter("texture", &RawImage::SetTexture);
    registry.Register<CanvasGroup>("CanvasGroup")
        .Setter("alpha", &CanvasGroup::SetAlpha)
        .Setter("interactable", &CanvasGroup::SetInteractable)
        .Setter("blocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
    registry.Register<ModalPanel>("ModalPanel");
    registry.Register<Button>("Button")
        .Setter("interactable", &Button::SetInteractable)
        .Setter("targetGraphic", &Button::SetTargetGraphic)
        .Setter("disabledColor", &Button::SetDisabledColor);
    registry.Register<InputField>("InputField")
        .Setter("characterLimit", &InputField::SetCharacterLimit)
        .Setter("interactable", &InputField::SetInteractable)
        .Setter("textComponent", &InputField::SetTextComponent)
        .Setter("placeholder", &InputField::SetPlaceholder)
        .Setter("text", &InputField::SetText);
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
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .Setter("spacing", &HorizontalLayoutGroup::SetSpacing)
        .Setter("childWidth", &HorizontalLayoutGroup::SetChildWidth);
    registry.Register<Camera>("Camera")
        .Setter("referenceSize", &Camera::SetReferenceSize)
        .Setter("backgroundColor", &Camera::SetBackgroundColor);
}

}  // namespace engine
