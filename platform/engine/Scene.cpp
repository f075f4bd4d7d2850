/*
 * Owns a scene's root objects and resolves slash-separated paths, matching the first name here and
 * leaving the rest to the matching root.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/SceneObject.h"

namespace engine {

Scene::Scene(World& world, std::string name) : world_(world), name_(std::move(name)) {}

// Defaulted here, where SceneObject is a complete type, because destroying roots_ deletes the
// objects.
Scene::~Scene() = default;

SceneObject& Scene::CreateRoot(std::string name) {
    auto obj =
        std::unique_ptr<SceneObject>(new SceneObject(world_, this, nullptr, std::move(name)));
    SceneObject& ref = *obj;
    roots_.push_back(std::move(obj));
    return ref;
}

SceneObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->Name() != head || r->IsDestroying()) continue;
        if (slash == std::string_view::npos) return r.get();
        // A miss moves on to the next root, so of two roots named "Canvas" the second is still
        // searched.
        if (SceneObject* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace engine
