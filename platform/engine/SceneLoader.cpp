/*
 * Turns scene JSON into live objects in a World. Load resolves and reads the file, then passes the
 * text to LoadText, which checks the top level, has NodeTree parse the objects, and only then
 * unloads old scenes and builds the new one. Each failure before that point logs an error and
 * returns null with the loaded scenes untouched.
 */
#include "platform/engine/SceneLoader.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/NodeTree.h"
#include "platform/engine/ResourcePath.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace engine {

SceneLoader::SceneLoader(std::filesystem::path root, const ComponentRegistry& registry)
    : root_(std::move(root)), registry_(registry) {}

Scene* SceneLoader::Load(World& world, std::string_view path, LoadSceneMode mode) const {
    std::string why;
    auto file = ResourcePath::Resolve(root_, path, ".json", why);
    if (!file) {
        Log::Error("SceneLoader: refused '" + std::string(path) + "': the path " + why);
        return nullptr;
    }
    // The root's last folder name labels error lines, as in "scenes/Main.json". A root written
    // "data/scenes/" has an empty filename after normalizing, so its parent path, "data/scenes",
    // is used.
    std::filesystem::path shown = root_.lexically_normal();
    if (shown.filename().empty()) shown = shown.parent_path();
    std::string source = shown.filename().generic_string() + "/" + std::string(path) + ".json";
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Error(source + ": no such file");
        return nullptr;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadText(world, text, source, mode, registry_);
}

Scene* SceneLoader::LoadText(World& world, std::string_view json, std::string_view source,
                             LoadSceneMode mode, const ComponentRegistry& registry) {
    std::string syntaxError;
    std::optional<nlohmann::json> parsed = JsonText::Parse(json, source, syntaxError);
    if (!parsed) {
        Log::Error(syntaxError);
        return nullptr;
    }
    const nlohmann::json& doc = *parsed;
    // Returns null so that each check below can log and leave in one statement.
    auto fail = [&](const std::string& fault) -> Scene* {
        Log::Error(std::string(source) + ": " + fault);
        return nullptr;
    };
    if (!doc.is_object())
        return fail("a scene file is an object {\"name\": ..., \"objects\": [...]}");
    // Unknown keys are refused because "objects" is optional: a misspelt "object" would otherwise
    // load as an empty scene.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "objects")
            return fail("unknown key '" + it.key() + "'");
    auto name = doc.find("name");
    if (name == doc.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
        return fail("a scene needs a \"name\" text");
    // Stands in for a missing "objects", which gives a scene without roots; static, so the
    // reference passed to Parse stays valid.
    static const nlohmann::json kNoObjects = nlohmann::json::array();
    auto objects = doc.find("objects");
    std::string error;
    // Templates come from the current Resources, as every other template load does.
    NodeTree::TemplateResolver templates = [](std::string_view path, std::string& why) {
        // Looked up at each template reference, so a scene that uses no templates loads even when
        // no Resources is open.
        Resources* resources = Resources::Current();
        if (!resources) {
            why = "cannot load: no Resources is open";
            return std::shared_ptr<const Template>();
        }
        auto loaded = resources->Load(path);
        if (!loaded) why = "does not load";
        return loaded;
    };
    // Parse is not given the World, so a fault in any node is found before a scene is created or
    // unloaded.
    auto tree = NodeTree::Parse(objects == doc.end() ? kNoObjects : *objects, NodeTree::Kind::Scene,
                                registry, source, error, templates);
    if (!tree) {
        Log::Error(error);
        return nullptr;
    }
    // Only now, with the file known to be good, does the old scene go.
    if (mode == LoadSceneMode::Single) world.UnloadAllScenes();
    Scene& scene = world.CreateScene(name->get<std::string>());
    // The null parent together with the scene makes the top nodes roots of that scene.
    tree->Build(world, nullptr, &scene);
    return &scene;
}

std::vector<Component*> FindComponentsByTypeName(const World& world, std::string_view typeName,
                                                 bool includeInactive,
                                                 const ComponentRegistry& registry) {
    std::vector<Component*> out;
    // An unregistered name is logged, which tells a wrong name apart from a type that merely has
    // no live components.
    const ComponentType* type = registry.Find(typeName);
    if (!type) {
        Log::Error("FindComponentsByTypeName: no component type is registered as '" +
                   std::string(typeName) + "'");
        return out;
    }
    // Asks for the Component base to get every candidate, then filters by the registered type; the
    // World's order is kept.
    for (Component* c : world.FindObjectsOfType<Component>(includeInactive))
        if (type->IsInstance(*c)) out.push_back(c);
    return out;
}

}  // namespace engine
