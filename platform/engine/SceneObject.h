#pragma once
// A node of the scene tree: a name, an active flag, a transform, components and children.
//
//   SceneObject& panel = world.CreateObject("Panel");
//   SceneObject& title = panel.CreateChild("Title");
//   auto& label = title.AddComponent<TextLabel>();
//   panel.SetActive(false);          // hides the subtree; its components stop updating
//   world.Destroy(panel);            // freed at the end of the frame
//
// Children are owned by their parent; root objects by their Scene. Positions are in
// reference-screen pixels relative to the parent's centre, y up; `size` is the rectangle a
// widget occupies, centred on the position. No rotation.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Vec2.h"

namespace engine {

class Scene;
class World;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Transform.
    Vec2 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec2 p) { localPosition_ = p; }
    Vec2 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec2 s) { localScale_ = s; }
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 s) { size_ = s; }
    Vec2 WorldPosition() const;
    Vec2 WorldScale() const;
    void SetWorldPosition(Vec2 p);
    // The rectangle the object covers in world space: size × world scale around its position.
    Rect WorldRect() const;

    // Tree.
    SceneObject* Parent() const { return parent_; }
    SceneObject& Root();
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(size_t index) const { return *children_.at(index); }
    SceneObject& CreateChild(std::string name);
    // Moves this object (and its subtree) under `parent`, or to the root of its scene for
    // nullptr. The local placement is kept unless `keepWorldPosition`.
    void SetParent(SceneObject* parent, bool keepWorldPosition = false);
    // The descendant at a "/"-separated path of child names ("Panel/Title"); nullptr if none.
    // Objects marked for destruction are passed over, so a dialog closed and opened again in
    // one frame is found as the new one.
    SceneObject* Find(std::string_view path) const;
    // "Root/Panel/Title".
    std::string Path() const;
    // This object's index among its siblings (roots: among its scene's roots). Moving it
    // changes the drawing order (later siblings are drawn on top) and the layout order.
    size_t SiblingIndex() const;
    // An index past the last sibling makes it the last.
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    Scene* GetScene() const { return scene_; }
    World& GetWorld() const { return *world_; }

    // Components.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        owned->SetFrameHooks(Component::HasFrameHooks<T>());
        T& ref = *owned;
        AttachComponent(std::move(owned));
        return ref;
    }
    // Adds an already created component (used by the template instantiator).
    Component& AttachComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // The first component of type T, skipping those being destroyed.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object included; inactive subtrees only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Nearest ancestor (this object included) carrying a T.
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class World;
    friend class Scene;
    SceneObject(World& world, Scene* scene, SceneObject* parent, std::string name);

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<SceneObject> DetachFromOwner();

    World* world_;
    Scene* scene_;
    SceneObject* parent_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Vec2 localPosition_{};
    Vec2 localScale_{1.0f, 1.0f};
    Vec2 size_{};
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

}  // namespace engine
