#pragma once
// A loaded scene: a named list of root objects. The World keeps every loaded scene plus
// one scene for the objects marked to survive scene loads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class World;

class Scene {
public:
    Scene(World& world, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return name_; }
    World& GetWorld() const { return world_; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    SceneObject& CreateRoot(std::string name);
    // The root named `name`, or the object at a path below it ("Canvas/Header/Money");
    // objects marked for destruction are passed over.
    SceneObject* Find(std::string_view path) const;

private:
    friend class SceneObject;
    friend class World;
    World& world_;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    bool unloading_ = false;
};

}  // namespace engine
