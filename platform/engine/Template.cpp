/*
 * Parses JSON text into a node tree once, then builds objects from that tree on each Instantiate.
 * A failure in either parsing step gives a null result.
 */
#include "platform/engine/Template.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonText.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace engine {

std::shared_ptr<const Template> Template::Parse(std::string_view json, std::string_view source,
                                                const ComponentRegistry& registry,
                                                std::string& error) {
    std::optional<nlohmann::json> doc = JsonText::Parse(json, source, error);
    if (!doc) return nullptr;
    std::unique_ptr<NodeTree> tree =
        NodeTree::Parse(*doc, NodeTree::Kind::Template, registry, source, error);
    if (!tree) return nullptr;
    return std::make_shared<const Template>(Key{}, std::move(tree));
}

// The name is read through tree_ because the parameter has been moved from, so the class must
// declare tree_ before cloneName_. The tree needs at least one node for front().
Template::Template(Key, std::unique_ptr<NodeTree> tree)
    : tree_(std::move(tree)), cloneName_(tree_->Nodes().front().name + std::string(kCloneSuffix)) {}

SceneObject& Template::Instantiate(World& world, SceneObject* parent) const {
    // Checked before Build, so a wrong parent leaves no objects behind.
    if (parent && &parent->GetWorld() != &world)
        throw std::invalid_argument("Template::Instantiate: the parent " + parent->Path() +
                                    " belongs to another World");
    return *tree_->Build(world, parent, nullptr, cloneName_).front();
}

}  // namespace engine
