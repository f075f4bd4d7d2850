/*
 * Describes one registered type, with its fields in a list searched by name; AddField keeps each
 * name unique there.
 */
#include "platform/engine/ComponentType.h"

#include <algorithm>

namespace engine {

ComponentType::ComponentType(std::string name, const std::type_info& type, Factory factory,
                             InstanceCheck isInstance, void (*throwNull)())
    : name_(std::move(name)),
      type_(type),
      factory_(factory),
      isInstance_(isInstance),
      throwNull_(throwNull) {}

const FieldDescriptor* ComponentType::FindField(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

bool ComponentType::AddField(FieldDescriptor field) {
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [&](const FieldDescriptor& f) { return f.name == field.name; });
    if (it == fields_.end()) {
        fields_.push_back(std::move(field));
        return true;
    }
    // The type's own field takes over the inherited one's slot, keeping its place in the order.
    // With inherited fields min, max and value, an own min is still first, not fourth.
    if (it->inherited && !field.inherited) {
        *it = std::move(field);
        return true;
    }
    // A base's field never replaces one the type already has.
    return field.inherited;
}

}  // namespace engine
