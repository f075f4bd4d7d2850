#pragma once
// Component types by name, with their serialized fields, for templates and scenes.
//
//   void RegisterDialogs(engine::ComponentRegistry& registry) {      // called at boot
//       registry.Register<Dialog>("Dialog")
//           .Field("_title", &Dialog::_title)            // Handle<TextLabel>: a path
//           .Field("_waitSeconds", &Dialog::_wait);      // float
//       registry.Register<InputDialog>("InputDialog")
//           .Base<Dialog>()                               // Dialog's fields too
//           .Field("_inputField1", &InputDialog::_inputField1);
//       registry.Register<Avatar>("Avatar").Resource("_spritePath", &Avatar::_spritePath);
//       registry.Register<TextLabel>("TextLabel").Setter("text", &TextLabel::SetText);
//   }
//
// Registration is explicit: a function called at boot (static initialisers in a static
// library are dropped by the linker). Global() serves the game; tests may build their own
// registry and hand it to Resources. Registering a name (or a C++ type) twice is an error
// line and keeps the first. Base<B>() copies B's fields as they are when it is called, so
// register the base completely first; a field of the type's own replaces an inherited one of
// the same name. A field's member may be private if the registering function is a friend or
// a static member of the class. Field kinds are FieldTraits specialisations (FieldTraits.h;
// sprites, textures, animator controllers and templates: ResourceFields.h).
// A copy's fields are set in registration order (inherited ones first when Base() comes
// first), whatever their order in the file: register a slider's range before its value.
//
// Register every type before the first template is loaded: loader threads read the
// registry without a lock. Not supported: unregistering, types without a default
// constructor (register them as abstract bases only).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/ResourceFields.h"

namespace engine {

class ComponentRegistry {
public:
    template <typename T>
    class Registration;

    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The process-wide registry the game registers into at boot.
    static ComponentRegistry& Global();

    template <typename T>
    Registration<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        ComponentType::Factory factory = nullptr;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            factory = [] {
                auto made = std::make_unique<T>();
                made->SetFrameHooks(Component::HasFrameHooks<T>());
                return std::unique_ptr<Component>(std::move(made));
            };
        auto* type = Add(std::make_unique<ComponentType>(
            std::move(name), typeid(T), factory,
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            [] { throw static_cast<T*>(nullptr); }));
        return Registration<T>(*this, type);
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* FindByType(const std::type_info& type) const;
    // The registered name of a type, or its C++ name when it is not registered.
    std::string NameOf(const std::type_info& type) const;

private:
    // Null, with an error line, when the name or the type is taken.
    ComponentType* Add(std::unique_ptr<ComponentType> type);
    void AddField(ComponentType* type, FieldDescriptor field);
    void InheritFields(ComponentType* type, const std::type_info& base);

    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

// What Register returns: adds fields and bases to the new type. After a refused
// registration every call is a no-op.
template <typename T>
class ComponentRegistry::Registration {
public:
    Registration(ComponentRegistry& registry, ComponentType* type)
        : registry_(registry), type_(type) {}

    // A field of a kind chosen by its member type (FieldTraits<M>).
    template <typename C, typename M>
    Registration& Field(std::string name, M C::*member) {
        return FieldAs<FieldTraits<M>>(std::move(name), member);
    }

    // A std::string naming a resource the component loads itself (ResourcePathField).
    template <typename C>
    Registration& Resource(std::string name, std::string C::*member) {
        return FieldAs<ResourcePathField>(std::move(name), member);
    }

    // A field of an explicitly chosen kind: Kind provides Prepared, Prepare and Apply.
    template <typename Kind, typename C, typename M>
    Registration& FieldAs(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type");
        if (!type_) return *this;
        M T::*own = member;
        FieldDescriptor field;
        field.name = std::move(name);
        field.prepare = [own](const nlohmann::json& value, const ReferenceResolver& refs,
                              std::string& error) -> std::unique_ptr<PreparedField> {
            auto prepared = std::make_unique<Prepared<Kind, M>>(own);
            if (!Kind::Prepare(value, refs, prepared->value, error)) return nullptr;
            return prepared;
        };
        registry_.AddField(type_, std::move(field));
        return *this;
    }

    // A field set through a setter, for components that check or react to what they are
    // given (widgets). Its kind follows the setter's parameter; std::string_view reads as
    // std::string. Overloaded setters need a cast to the one meant.
    template <typename C, typename Arg>
    Registration& Setter(std::string name, void (C::*setter)(Arg)) {
        static_assert(std::is_base_of_v<C, T>, "the setter must belong to the registered type");
        using Value = std::conditional_t<std::is_same_v<std::decay_t<Arg>, std::string_view>,
                                         std::string, std::decay_t<Arg>>;
        using Kind = FieldTraits<Value>;
        if (!type_) return *this;
        void (T::*own)(Arg) = setter;
        FieldDescriptor field;
        field.name = std::move(name);
        field.prepare = [own](const nlohmann::json& value, const ReferenceResolver& refs,
                              std::string& error) -> std::unique_ptr<PreparedField> {
            auto prepared = std::make_unique<PreparedSetter<Kind, Value, Arg>>(own);
            if (!Kind::Prepare(value, refs, prepared->value, error)) return nullptr;
            return prepared;
        };
        registry_.AddField(type_, std::move(field));
        return *this;
    }

    // Inherits the fields registered for B, a base of T registered before.
    template <typename B>
    Registration& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "B must be a base of T");
        if (type_) registry_.InheritFields(type_, typeid(B));
        return *this;
    }

private:
    template <typename Kind, typename M>
    struct Prepared final : PreparedField {
        explicit Prepared(M T::*m) : member(m) {}
        void Apply(Component& component, const InstanceRefs& refs) const override {
            // The loader only applies a type's fields to instances of that type.
            Kind::Apply(static_cast<T&>(component).*member, value, refs);
        }
        M T::*member;
        typename Kind::Prepared value{};
    };

    template <typename Kind, typename Value, typename Arg>
    struct PreparedSetter final : PreparedField {
        explicit PreparedSetter(void (T::*s)(Arg)) : setter(s) {}
        void Apply(Component& component, const InstanceRefs& refs) const override {
            Value v{};
            Kind::Apply(v, value, refs);
            (static_cast<T&>(component).*setter)(std::move(v));
        }
        void (T::*setter)(Arg);
        typename Kind::Prepared value{};
    };

    ComponentRegistry& registry_;
    ComponentType* type_;
};

}  // namespace engine
