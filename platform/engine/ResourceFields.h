#pragma once
// Field kinds for what a component takes from the World's resources: a sprite, a list of
// sprites, a texture, an animator controller and a template. Any component, the engine's
// widgets and the game's own alike, declares them as it declares an int (FieldTraits.h):
//
//   registry.Register<Avatar>("Avatar")
//       .Field("_face", &Avatar::_face)            // std::shared_ptr<const Sprite>
//       .Field("_poses", &Avatar::_poses)          // std::vector<std::shared_ptr<const Sprite>>
//       .Field("_backdrop", &Avatar::_backdrop)    // std::shared_ptr<const Texture>
//       .Field("_moves", &Avatar::_moves)          // std::shared_ptr<const AnimatorController>
//       .Field("_badge", &Avatar::_badge);         // std::shared_ptr<const Template>
//
//   {"type": "Avatar", "fields": {"_face": "Chara/Face", "_poses": ["Chara/A", "Chara/B"],
//                                 "_moves": "Animations/Avatar", "_badge": "Prefabs/Badge"}}
//
// The JSON is a resource path (docs/templates.md) or null for none. Loading the template
// checks the path; each copy takes the resource from Resources::Current(), which loads each
// path once: pictures (.png, .jpg), controllers and templates (.json). A template field is
// the component's to instantiate, when and where it wants (from Awake on, every field is set).
// A reference that does not load (no such file, or a file of another kind) gives one error
// line naming the template file, the object, the field and the path, once per field of a
// loaded template, besides the loader's own line saying why. The field then holds a texture
// without pixels for a picture (hosts draw a placeholder rather than a plain panel) and null
// for a controller or a template.
// Not supported: sprites cut from a sheet (a sprite is its whole picture), loading from
// another folder than the current Resources'.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/FieldTraits.h"

namespace engine {

class AnimatorController;
class Sprite;
class Template;
class Texture;

// What a loaded template keeps of a resource field.
struct ResourceReference {
    std::string path;   // "" for none
    std::string where;  // the file, object and field, for a line at instantiation
    mutable bool reported = false;

    static bool Prepare(const nlohmann::json& value, const ReferenceResolver& refs,
                        ResourceReference& out, std::string& error);
    // The error line for a reference that did not load, once.
    void Report(std::string_view kind) const;
};

// What the kinds below share: the path is checked at load; Apply is each kind's own.
struct ResourceField {
    using Prepared = ResourceReference;
    static bool Prepare(const nlohmann::json& value, const ReferenceResolver& refs, Prepared& out,
                        std::string& error) {
        return ResourceReference::Prepare(value, refs, out, error);
    }
};

template <>
struct FieldTraits<std::shared_ptr<const Texture>> : ResourceField {
    static void Apply(std::shared_ptr<const Texture>& field, const Prepared& reference,
                      const InstanceRefs& refs);
};

template <>
struct FieldTraits<std::shared_ptr<const Sprite>> : ResourceField {
    static void Apply(std::shared_ptr<const Sprite>& field, const Prepared& reference,
                      const InstanceRefs& refs);
};

template <>
struct FieldTraits<std::shared_ptr<const AnimatorController>> : ResourceField {
    static void Apply(std::shared_ptr<const AnimatorController>& field, const Prepared& reference,
                      const InstanceRefs& refs);
};

template <>
struct FieldTraits<std::shared_ptr<const Template>> : ResourceField {
    static void Apply(std::shared_ptr<const Template>& field, const Prepared& reference,
                      const InstanceRefs& refs);
};

}  // namespace engine
