#pragma once
// The loaded form of an object tree, shared by Template and SceneLoader: nodes in
// depth-first order, their components with every field already checked and prepared, and
// every reference path already resolved to a node index or component slot, so building a
// copy is allocation and assignment only.
//
//   std::string error;
//   auto tree = NodeTree::Parse(json, NodeTree::Kind::Template, registry, "Dialog.json", error);
//   if (!tree) engine::Log::Error(error);    // "Dialog.json: Dialog/Box: unknown field ..."
//   tree->Build(world, parent, nullptr, "Dialog(Clone)");
//
// The node format is described in docs/templates.md. A template has one root and its paths
// start below it ("Box/BtnYes"; "" or "." is the root); a scene has several roots and its
// paths start with a root's name ("Canvas/Header"). Parse touches no World and logs nothing,
// so it may run on a loader thread. Not supported: references between two trees.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/Vec2.h"

namespace engine {

class ComponentRegistry;
class ComponentType;
class Scene;
class SceneObject;
class Template;
class World;

class NodeTree {
public:
    enum class Kind { Template, Scene };

    struct Node {
        std::string name;
        int parent = -1;
        bool active = true;
        bool surviveSceneLoads = false;
        Vec2 position{};
        Vec2 scale{1.0f, 1.0f};
        Vec2 size{};
        // A template copy keeps the template's placement except for the keys the node sets.
        std::shared_ptr<const Template> source;
        bool setsActive = false, setsPosition = false, setsScale = false, setsSize = false;
        int firstSlot = 0;
        int slotCount = 0;
        std::vector<int> children;
    };

    struct ComponentEntry {
        const ComponentType* type = nullptr;
        bool enabled = true;
        std::vector<std::unique_ptr<PreparedField>> fields;
    };

    // Loads the template of a "template" key; null with `error` set when it cannot.
    using TemplateResolver =
        std::function<std::shared_ptr<const Template>(std::string_view path, std::string& error)>;

    // `roots` is one node (Kind::Template) or an array of nodes (Kind::Scene). Null on bad
    // input, with `error` set to one line "<source>: <object path>: <fault>". Without a
    // resolver a "template" key is an error.
    static std::unique_ptr<NodeTree> Parse(const nlohmann::json& roots, Kind kind,
                                           const ComponentRegistry& registry,
                                           std::string_view source, std::string& error,
                                           const TemplateResolver& templates = {});

    // Builds a copy: under `parent`, or as roots of `scene` (the active scene when null).
    // `firstRootName`, when not empty, replaces the first root's name. Creation hooks run
    // once every field and reference of the copy is set. Returns the roots made.
    std::vector<SceneObject*> Build(World& world, SceneObject* parent, Scene* scene,
                                    std::string_view firstRootName = {}) const;

    const std::vector<Node>& Nodes() const { return nodes_; }
    const std::vector<ComponentEntry>& Components() const { return components_; }
    Kind GetKind() const { return kind_; }

private:
    class Parser;

    void Place(SceneObject& object, const Node& node) const;
    void AddComponentsAndFields(SceneObject* const* objects) const;

    Kind kind_ = Kind::Template;
    std::vector<Node> nodes_;
    std::vector<int> roots_;
    std::vector<ComponentEntry> components_;
};

}  // namespace engine
