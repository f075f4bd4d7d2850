#pragma once
// How a component field's JSON value in a template becomes the field's value: one
// FieldTraits<T> per member type, picked by ComponentRegistry's Field().
//
//   registry.Register<Dialog>("Dialog")
//       .Field("_title", &Dialog::_title)          // FieldTraits<Handle<TextLabel>>: a path
//       .Field("_waitSeconds", &Dialog::_wait);    // FieldTraits<float>: a number
//
// A kind provides
//   using Prepared = ...;   what a loaded template keeps (the value, or indices)
//   static bool Prepare(const nlohmann::json& value, const ReferenceResolver& refs,
//                       Prepared& out, std::string& error);   // once, at load
//   static void Apply(T& field, const Prepared& prepared, const InstanceRefs& refs);
// Prepare checks and resolves everything, so Apply (run per instantiation) cannot fail
// and stays cheap. A plain value kind derives from ValueField and writes only Parse and
// kExpected, as FieldTraits<float> does.
//
// Kinds here: bool, int, float, double, std::string, Vec2 [x, y], Color ([r, g, b(, a)]
// in 0..1 or "#RRGGBB(AA)"), std::vector of any kind, Handle<SceneObject> and Handle<T> of
// a component (a path inside the template, or null), and ResourcePathField (a text that
// must stay inside the resource folder; use Resource() to register it). Sprites, textures,
// animator controllers and templates taken from the resources are in ResourceFields.h,
// which ComponentRegistry.h includes. Not supported:
// enums by name, nested objects, references to objects outside the template.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResourcePath.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vec2.h"

namespace engine {

// The objects and components of one instantiation, by node index and component slot.
class InstanceRefs {
public:
    InstanceRefs(SceneObject* const* objects, Component* const* components)
        : objects_(objects), components_(components) {}
    SceneObject* Object(int node) const { return node < 0 ? nullptr : objects_[node]; }
    Component* ComponentAt(int slot) const { return slot < 0 ? nullptr : components_[slot]; }

private:
    SceneObject* const* objects_;
    Component* const* components_;
};

// A field value ready to be set on each new instance.
class PreparedField {
public:
    virtual ~PreparedField() = default;
    virtual void Apply(Component& component, const InstanceRefs& refs) const = 0;
};

// The tree being loaded, as reference kinds see it while preparing.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;

    // The node at `path`, or -1 with `error` set.
    virtual int Node(std::string_view path, std::string& error) const = 0;

    // Where the field being prepared is, for a kind that can only fail later, when a copy
    // is made: "templates/Prefabs/Box.json: Box/Frame: field 'sprite' on Image".
    virtual std::string FieldPlace() const = 0;

    // The slot of the first component at `path` that is a U, or -1 with `error` set.
    template <typename U>
    int ComponentOf(std::string_view path, std::string& error) const {
        int node = Node(path, error);
        if (node < 0) return -1;
        int first = FirstSlot(node);
        for (int slot = first; slot < first + SlotCount(node); ++slot)
            if (SlotType(slot).IsA<U>()) return slot;
        error = "'" + std::string(path) + "' has no " + DisplayName(typeid(U));
        return -1;
    }

protected:
    virtual int FirstSlot(int node) const = 0;
    virtual int SlotCount(int node) const = 0;
    virtual const ComponentType& SlotType(int slot) const = 0;
    // The registered name of a type, or its C++ name.
    virtual std::string DisplayName(const std::type_info& type) const = 0;
};

namespace field_detail {
// A JSON value as an error line shows it: short, on one line.
inline std::string Describe(const nlohmann::json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}
template <typename>
inline constexpr bool kAlwaysFalse = false;
}  // namespace field_detail

template <typename T, typename Enable = void>
struct FieldTraits {
    static_assert(field_detail::kAlwaysFalse<T>,
                  "no template field kind for this member type: specialise engine::FieldTraits "
                  "(see FieldTraits.h) or register it with FieldAs<YourKind>");
};

// Base of the plain value kinds: Kind::Parse(json, T&) and Kind::kExpected.
template <typename T, typename Kind>
struct ValueField {
    using Prepared = T;
    static bool Prepare(const nlohmann::json& value, const ReferenceResolver&, T& out,
                        std::string& error) {
        if (Kind::Parse(value, out)) return true;
        error =
            "expected " + std::string(Kind::kExpected) + ", got " + field_detail::Describe(value);
        return false;
    }
    static void Apply(T& field, const T& prepared, const InstanceRefs&) { field = prepared; }
};

template <>
struct FieldTraits<bool> : ValueField<bool, FieldTraits<bool>> {
    static constexpr std::string_view kExpected = "true or false";
    static bool Parse(const nlohmann::json& v, bool& out) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
        return true;
    }
};

template <>
struct FieldTraits<int> : ValueField<int, FieldTraits<int>> {
    static constexpr std::string_view kExpected = "a 32-bit integer";
    static bool Parse(const nlohmann::json& v, int& out) {
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
            out = static_cast<int>(u);
            return true;
        }
        if (!v.is_number_integer()) return false;
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(i);
        return true;
    }
};

template <>
struct FieldTraits<double> : ValueField<double, FieldTraits<double>> {
    static constexpr std::string_view kExpected = "a number";
    static bool Parse(const nlohmann::json& v, double& out) {
        if (!v.is_number()) return false;
        out = v.get<double>();
        return true;
    }
};

template <>
struct FieldTraits<float> : ValueField<float, FieldTraits<float>> {
    static constexpr std::string_view kExpected = "a number";
    static bool Parse(const nlohmann::json& v, float& out) {
        double d = 0;
        // Converting a double beyond float's range is undefined, not infinity.
        if (!FieldTraits<double>::Parse(v, d) || std::fabs(d) > std::numeric_limits<float>::max())
            return false;
        out = static_cast<float>(d);
        return true;
    }
};

template <>
struct FieldTraits<std::string> : ValueField<std::string, FieldTraits<std::string>> {
    static constexpr std::string_view kExpected = "a text";
    static bool Parse(const nlohmann::json& v, std::string& out) {
        if (!v.is_string()) return false;
        out = v.get_ref<const std::string&>();
        return true;
    }
};

template <>
struct FieldTraits<Vec2> : ValueField<Vec2, FieldTraits<Vec2>> {
    static constexpr std::string_view kExpected = "[x, y]";
    static bool Parse(const nlohmann::json& v, Vec2& out) {
        if (!v.is_array() || v.size() != 2) return false;
        return FieldTraits<float>::Parse(v[0], out.x) && FieldTraits<float>::Parse(v[1], out.y);
    }
};

template <>
struct FieldTraits<Color> : ValueField<Color, FieldTraits<Color>> {
    static constexpr std::string_view kExpected =
        "[r, g, b] or [r, g, b, a] in 0..1 or \"#RRGGBB(AA)\"";
    static bool Parse(const nlohmann::json& v, Color& out) {
        if (v.is_string()) return ParseHex(v.get_ref<const std::string&>(), out);
        if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i)
            if (!FieldTraits<float>::Parse(v[i], c[i]) || c[i] < 0.0f || c[i] > 1.0f) return false;
        out = Color{c[0], c[1], c[2], c[3]};
        return true;
    }

private:
    static bool ParseHex(const std::string& s, Color& out) {
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = Color{c[0], c[1], c[2], c[3]};
        return true;
    }
    static int HexDigit(char ch) {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    using Element = FieldTraits<T>;
    using Prepared = std::vector<typename Element::Prepared>;
    static bool Prepare(const nlohmann::json& v, const ReferenceResolver& refs, Prepared& out,
                        std::string& error) {
        if (!v.is_array()) {
            error = "expected an array, got " + field_detail::Describe(v);
            return false;
        }
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            if (!Element::Prepare(v[i], refs, out[i], error)) {
                error = "element " + std::to_string(i) + ": " + error;
                return false;
            }
        }
        return true;
    }
    static void Apply(std::vector<T>& field, const Prepared& prepared, const InstanceRefs& refs) {
        field.clear();
        field.reserve(prepared.size());
        for (const auto& p : prepared) {
            T item{};
            Element::Apply(item, p, refs);
            field.push_back(std::move(item));
        }
    }
};

// A reference: the JSON gives a path inside the template ("Box/BtnYes"; "" or "." for the
// root) or null; a component reference takes the first component of type U at that object.
template <typename U>
struct FieldTraits<Handle<U>> {
    static constexpr bool kObject = std::is_same_v<U, SceneObject>;
    static_assert(kObject || std::is_base_of_v<Component, U>,
                  "a template reference is a Handle to a SceneObject or to a component");

    using Prepared = int;  // node index for objects, component slot otherwise; -1 for none
    static bool Prepare(const nlohmann::json& v, const ReferenceResolver& refs, int& out,
                        std::string& error) {
        if (v.is_null()) {
            out = -1;
            return true;
        }
        if (!v.is_string()) {
            error = "expected a path inside the template or null, got " + field_detail::Describe(v);
            return false;
        }
        const std::string& path = v.get_ref<const std::string&>();
        if constexpr (kObject)
            out = refs.Node(path, error);
        else
            out = refs.template ComponentOf<U>(path, error);
        return out >= 0;
    }
    static void Apply(Handle<U>& field, int prepared, const InstanceRefs& refs) {
        if constexpr (kObject)
            field = Handle<U>(refs.Object(prepared));
        else
            field = Handle<U>(dynamic_cast<U*>(refs.ComponentAt(prepared)));
    }
};

// A std::string naming a resource the component loads itself ("Textures/Bg"): checked at
// load so that it stays inside the resource folder; "" means none.
struct ResourcePathField {
    using Prepared = std::string;
    static bool Prepare(const nlohmann::json& v, const ReferenceResolver&, std::string& out,
                        std::string& error) {
        if (!v.is_string()) {
            error = "expected a resource path, got " + field_detail::Describe(v);
            return false;
        }
        out = v.get_ref<const std::string&>();
        std::string why;
        if (!out.empty() && !ResourcePath::Check(out, why)) {
            error = "resource path '" + out + "' " + why;
            return false;
        }
        return true;
    }
    static void Apply(std::string& field, const std::string& prepared, const InstanceRefs&) {
        field = prepared;
    }
};

}  // namespace engine
