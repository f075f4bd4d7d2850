#pragma once
// Loads scene files into the World: the template node format, several roots.
//
//   engine::SceneLoader scenes(dataDir / "scenes");
//   engine::Scene* main = scenes.Load(world, "Main");           // <root>/Main.json, single
//   scenes.Load(world, "Overlay", engine::LoadSceneMode::Additive);
//   for (engine::Component* c : engine::FindComponentsByTypeName(world, "Dialog")) ...
//
// A scene file is {"name": "Main", "objects": [node, ...]} (docs/templates.md). A single
// load unloads every loaded scene first (World::UnloadAllScenes: their objects go at the
// end of the frame; objects marked to survive stay); an additive load keeps them. The new
// scene becomes the active one. A root node with "surviveSceneLoads": true is moved to the
// survivors' scene at once. References use scene paths: a root's name first
// ("Canvas/Header/Money"). Creation hooks run once every root of the scene is built and
// wired, root by root in file order.
//
// An object with "template": "Scenario/ScenarioUi" is a copy of that template, loaded
// through engine::Resources::Current(): its name is the template's unless the node names
// it, and the node's "active", "position", "scale" and "size" (when given) replace the
// template's; its "components" and "children" are added to the copy. A template that does
// not load fails the scene with the scene file and the object path. The copy's own
// creation hooks run before those of the scene's other objects.
//
// Bad input gives one error line and loads nothing, leaving the loaded scenes as they were.
// Scene files are read when loaded, not cached. Not supported: asynchronous scene loads,
// references into other scenes or into a template copy's own objects.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ComponentRegistry.h"

namespace engine {

class Component;
class Scene;
class World;

enum class LoadSceneMode { Single, Additive };

class SceneLoader {
public:
    explicit SceneLoader(std::filesystem::path root,
                         const ComponentRegistry& registry = ComponentRegistry::Global());

    // <root>/<path>.json; null (and one error line) on failure.
    Scene* Load(World& world, std::string_view path,
                LoadSceneMode mode = LoadSceneMode::Single) const;

    // A scene from JSON text; `source` names it in error lines.
    static Scene* LoadText(World& world, std::string_view json, std::string_view source,
                           LoadSceneMode mode, const ComponentRegistry& registry);

private:
    std::filesystem::path root_;
    const ComponentRegistry& registry_;
};

// Live components whose type is, or derives from, the type registered as `typeName`, in
// creation order, on active objects unless `includeInactive`. An unknown name gives an
// error line and nothing.
std::vector<Component*> FindComponentsByTypeName(
    const World& world, std::string_view typeName, bool includeInactive = false,
    const ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace engine
