#pragma once
// What the template loader knows about one registered component type: its name, how to
// create one, and its serialized fields. Built by ComponentRegistry::Register; read-only
// afterwards, so loader threads may read it while the main thread runs.
//
//   const engine::ComponentType* type = registry.Find("Dialog");
//   if (type && type->IsA<engine::Button>()) ...     // Dialog derives from Button?
//   std::unique_ptr<engine::Component> c = type->Create();
//
// Not supported: removing a type or a field once registered.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Component.h"

namespace engine {

class PreparedField;
class ReferenceResolver;

// One serialized field. `prepare` runs when a template is loaded: it checks the JSON value
// and resolves reference paths, giving what each instantiation applies, or null with
// `error` set ("expected a number, got \"soon\"").
struct FieldDescriptor {
    using Prepare = std::function<std::unique_ptr<PreparedField>(
        const nlohmann::json& value, const ReferenceResolver& refs, std::string& error)>;

    std::string name;
    Prepare prepare;
    bool inherited = false;  // copied from a base type; the type's own field replaces it
};

class ComponentType {
public:
    using Factory = std::unique_ptr<Component> (*)();
    using InstanceCheck = bool (*)(const Component&);

    ComponentType(std::string name, const std::type_info& type, Factory factory,
                  InstanceCheck isInstance, void (*throwNull)());
    ComponentType(const ComponentType&) = delete;
    ComponentType& operator=(const ComponentType&) = delete;

    const std::string& Name() const { return name_; }
    const std::type_info& Type() const { return type_; }
    // False for abstract types, registered only so that derived types inherit their fields.
    bool CanCreate() const { return factory_ != nullptr; }
    std::unique_ptr<Component> Create() const { return factory_(); }

    // Whether `component` is of this type or derives from it.
    bool IsInstance(const Component& component) const { return isInstance_(component); }

    // Whether this type is U or derives from it publicly, without an instance. Load-time
    // only: it costs a throw.
    template <typename U>
    bool IsA() const {
        if constexpr (std::is_same_v<std::remove_cv_t<U>, Component>) {
            return true;
        } else {
            // The one portable "is T a U" when T is known only here and U only at the
            // call: a thrown T* is caught by a handler for any unambiguous public base.
            try {
                throwNull_();
            } catch (U*) {
                return true;
            } catch (...) {
            }
            return false;
        }
    }

    const FieldDescriptor* FindField(std::string_view name) const;
    const std::vector<FieldDescriptor>& Fields() const { return fields_; }

    // Registration side. Returns false when a field of that name is already the type's own.
    bool AddField(FieldDescriptor field);

private:
    std::string name_;
    const std::type_info& type_;
    Factory factory_;
    InstanceCheck isInstance_;
    void (*throwNull_)();
    std::vector<FieldDescriptor> fields_;
};

}  // namespace engine
