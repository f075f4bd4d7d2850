#pragma once
// A loaded template: the parsed, checked, immutable description of an object tree, shared
// by everyone who shows it (Resources caches one per path).
//
//   std::shared_ptr<const engine::Template> t = resources.Load("Prefabs/Dialog");
//   if (t && t->RootHas<Dialog>()) {
//       engine::SceneObject& copy = t->Instantiate(world, &parent);   // "Dialog(Clone)"
//       copy.GetComponent<Dialog>()->Open();
//   }
//
// Instantiate builds the tree under `parent` (or as a root of the active scene) keeping the
// template's local placement, creates the components by registered name, sets their
// fields, wires references to the new copy's own objects, and only then runs the creation
// hooks. Loading did every check and path lookup, so instantiating cannot fail (a parent
// from another World is the caller's mistake: std::invalid_argument). The registry a
// template was parsed with must outlive it. The format is in docs/templates.md.
// Not supported: nested templates (only scene files may hold a "template" node; a component's
// template field, ResourceFields.h, names one for the component to instantiate itself),
// overriding fields per copy.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/NodeTree.h"

namespace engine {

class SceneObject;
class World;

class Template {
    struct Key {};

public:
    // Parses a template from JSON text; `source` names it in error lines (its file). Null
    // on bad input, with `error` set to one line "<source>: <object path>: <fault>". Logs
    // nothing and touches no World, so loader threads may call it.
    static std::shared_ptr<const Template> Parse(std::string_view json, std::string_view source,
                                                 const ComponentRegistry& registry,
                                                 std::string& error);

    Template(Key, std::unique_ptr<NodeTree> tree);

    // The root object's name; copies are named Name() + kCloneSuffix.
    const std::string& Name() const { return tree_->Nodes().front().name; }
    static constexpr std::string_view kCloneSuffix = "(Clone)";
    // A copy's name back to its template's ("Dialog(Clone)" -> "Dialog"); other names as
    // they are.
    static std::string_view WithoutCloneSuffix(std::string_view name) {
        if (name.size() > kCloneSuffix.size() && name.ends_with(kCloneSuffix))
            name.remove_suffix(kCloneSuffix.size());
        return name;
    }
    size_t ObjectCount() const { return tree_->Nodes().size(); }

    SceneObject& Instantiate(World& world, SceneObject* parent = nullptr) const;
    // The parsed tree (for scenes that hold a copy of this template).
    const NodeTree& Tree() const { return *tree_; }

    // Whether the root carries a component that is a T (what "load it as a Dialog" asks).
    template <typename T>
    bool RootHas() const {
        const NodeTree::Node& root = tree_->Nodes().front();
        for (int slot = root.firstSlot; slot < root.firstSlot + root.slotCount; ++slot)
            if (tree_->Components()[static_cast<size_t>(slot)].type->template IsA<T>()) return true;
        return false;
    }

private:
    std::unique_ptr<NodeTree> tree_;
    std::string cloneName_;
};

}  // namespace engine
