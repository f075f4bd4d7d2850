/*
 * Keeps each component type under two keys: byName_ owns it and byType_ points to the same object.
 * Add fills both maps together, and the registration calls then attach fields through AddField and
 * InheritFields. Conflicts are logged and the earlier entry stays.
 */
#include "platform/engine/ComponentRegistry.h"

#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::FindByType(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(const std::type_info& type) const {
    const ComponentType* t = FindByType(type);
    return t ? t->Name() : DemangledName(type);
}

ComponentType* ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
    // Both conflict checks come before either insertion, so a refused type leaves neither map
    // changed.
    if (const ComponentType* existing = Find(type->Name())) {
        Log::Error("ComponentRegistry: '" + type->Name() + "' is registered twice (" +
                   DemangledName(existing->Type()) + ", then " + DemangledName(type->Type()) +
                   "); the first is kept");
        return nullptr;
    }
    if (const ComponentType* existing = FindByType(type->Type())) {
        Log::Error("ComponentRegistry: " + DemangledName(type->Type()) + " is registered as '" +
                   existing->Name() + "' and again as '" + type->Name() + "'; the first is kept");
        return nullptr;
    }
    // Taken before the move empties type. The object itself stays where it is on the heap, so this
    // pointer remains valid as the maps grow.
    ComponentType* raw = type.get();
    byType_.emplace(std::type_index(raw->Type()), raw);
    byName_.emplace(raw->Name(), std::move(type));
    return raw;
}

void ComponentRegistry::AddField(ComponentType* type, FieldDescriptor field) {
    // Copied because field is moved from before the error line needs its name.
    std::string name = field.name;
    if (!type->AddField(std::move(field)))
        Log::Error("ComponentRegistry: field '" + name + "' is registered twice on " +
                   type->Name() + "; the first is kept");
}

void ComponentRegistry::InheritFields(ComponentType* type, const std::type_info& base) {
    const ComponentType* b = FindByType(base);
    if (!b) {
        Log::Error("ComponentRegistry: " + type->Name() + ": base " + DemangledName(base) +
                   " is not registered; register it before the types that derive from it");
        return;
    }
    // Iterates by value, so setting the flag leaves the base's own descriptors alone.
    for (FieldDescriptor field : b->Fields()) {
        field.inherited = true;
        // No result to check: an inherited field whose name is taken is dropped quietly and still
        // counts as success.
        type->AddField(std::move(field));
    }
}

}  // namespace engine
