/*
 * Turns resource paths in template JSON into loaded objects in two phases. Prepare checks a path
 * once, when the template is loaded, and keeps it with its place in the file; Apply runs for each
 * copy and takes the resource from the current Resources. A load that fails ends in Report, whose
 * flag sits in the kept reference.
 */
#include "platform/engine/ResourceFields.h"

#include <nlohmann/json.hpp>

#include "platform/engine/AnimatorController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Template.h"
#include "platform/engine/Texture.h"

namespace engine {

bool ResourceReference::Prepare(const nlohmann::json& value, const ReferenceResolver& refs,
                                ResourceReference& out, std::string& error) {
    // Recorded now because Apply gets no resolver and could not name the place later.
    out.where = refs.FieldPlace();
    if (value.is_null()) {
        // An empty path is how Apply recognises null: the field is left empty and nothing is
        // logged.
        out.path.clear();
        return true;
    }
    if (!value.is_string()) {
        error = "expected a resource path or null, got " + field_detail::Describe(value);
        return false;
    }
    return ResourcePathField::Prepare(value, refs, out.path, error);
}

void ResourceReference::Report(std::string_view kind) const {
    // The flag is mutable because Apply only has a const reference; it silences every later copy
    // made from the same one.
    if (reported) return;
    reported = true;
    Log::Error(where + ": " + std::string(kind) + " '" + path + "' does not load" +
               (Resources::Current() ? "" : ": no Resources is open"));
}

namespace {

// The picture behind a texture or sprite field; a placeholder when it cannot be had.
std::shared_ptr<const Texture> Picture(const ResourceReference& reference) {
    if (reference.path.empty()) return nullptr;
    Resources* resources = Resources::Current();
    std::shared_ptr<const Texture> texture =
        resources ? resources->LoadTexture(reference.path) : nullptr;
    if (texture) return texture;
    reference.Report("picture");
    // Keeps a failed picture apart from an empty path, which gives null.
    return Texture::Create(reference.path, 1, 1);
}

}  // namespace

void FieldTraits<std::shared_ptr<const Texture>>::Apply(std::shared_ptr<const Texture>& field,
                                                        const Prepared& reference,
                                                        const InstanceRefs&) {
    field = Picture(reference);
}

void FieldTraits<std::shared_ptr<const Sprite>>::Apply(std::shared_ptr<const Sprite>& field,
                                                       const Prepared& reference,
                                                       const InstanceRefs&) {
    std::shared_ptr<const Texture> texture = Picture(reference);
    // A picture that failed to load still gives a sprite, over the placeholder; null is for an
    // empty path.
    field = texture ? Sprite::Whole(std::move(texture)) : nullptr;
}

void FieldTraits<std::shared_ptr<const AnimatorController>>::Apply(
    std::shared_ptr<const AnimatorController>& field, const Prepared& reference,
    const InstanceRefs&) {
    // Cleared first, so a value set earlier, such as by the component's constructor, does not
    // survive an empty or failing path.
    field = nullptr;
    if (reference.path.empty()) return;
    if (Resources* resources = Resources::Current())
        field = resources->LoadAnimatorController(reference.path);
    if (!field) reference.Report("animator controller");
}

void FieldTraits<std::shared_ptr<const Template>>::Apply(std::shared_ptr<const Template>& field,
                                                         const Prepared& reference,
                                                         const InstanceRefs&) {
    field = nullptr;
    if (reference.path.empty()) return;
    // Resources remembers failures as null, so further copies with a broken path come through here
    // without reading the file again.
    if (Resources* resources = Resources::Current()) field = resources->Load(reference.path);
    if (!field) reference.Report("template");
}

}  // namespace engine
