/*
 * Maintains the scene tree: ownership, world placement and active state of its nodes. Owners hold
 * nodes in unique_ptr lists while nodes point back with raw pointers, so a move must change both
 * sides. World position and scale are worked out by walking up the parents on each call, whereas
 * the active state is cached in activeInHierarchy_ and pushed down when it changes. SetParent
 * combines these steps, and their order matters.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace engine {

SceneObject::SceneObject(World& world, Scene* scene, SceneObject* parent, std::string name)
    : world_(&world), scene_(scene), parent_(parent), name_(std::move(name)) {
    activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
}

// Members are destroyed in reverse order of declaration, so the children go before this object's
// own components.
SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// An unchanged result ends the walk, because the descendants' cached states can then not change
// either. The World hears of a parent before its children.
void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    world_->OnHierarchyActiveChanged(*this);
    for (auto& child : children_) child->UpdateActiveInHierarchy(now);
}

Vec2 SceneObject::WorldScale() const {
    return parent_ ? parent_->WorldScale() * localScale_ : localScale_;
}

Vec2 SceneObject::WorldPosition() const {
    if (!parent_) return localPosition_;
    return parent_->WorldPosition() + parent_->WorldScale() * localPosition_;
}

void SceneObject::SetWorldPosition(Vec2 p) {
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    Vec2 s = parent_->WorldScale();
    Vec2 rel = p - parent_->WorldPosition();
    // Undoes WorldPosition: with the parent at x 100 and scale 2, world x 140 becomes local 20. An
    // axis with zero parent scale has no inverse and gets 0.
    localPosition_ = {s.x != 0 ? rel.x / s.x : 0.0f, s.y != 0 ? rel.y / s.y : 0.0f};
}

Rect SceneObject::WorldRect() const {
    Vec2 s = WorldScale();
    Vec2 p = WorldPosition();
    float w = size_.x * s.x;
    float h = size_.y * s.y;
    return Rect{p.x - w / 2, p.y - h / 2, w, h};
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

SceneObject& SceneObject::CreateChild(std::string name) {
    // The constructor is private, so std::make_unique could not call it.
    auto child =
        std::unique_ptr<SceneObject>(new SceneObject(*world_, scene_, this, std::move(name)));
    SceneObject& ref = *child;
    children_.push_back(std::move(child));
    return ref;
}

std::unique_ptr<SceneObject> SceneObject::DetachFromOwner() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it =
        std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end())
        throw std::logic_error("SceneObject is not listed by its owner: " + Path());
    // On return parent_ still names the old owner; the caller must relink the object, or its
    // subtree is freed with the returned pointer.
    std::unique_ptr<SceneObject> self = std::move(*it);
    list.erase(it);
    return self;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    // Checked before anything is detached, so the throw leaves the tree as it was.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this)
            throw std::logic_error("SetParent would make " + Path() + " its own ancestor");
    // Read while the old parent is still linked; afterwards these would give the new placement.
    Vec2 worldPos = WorldPosition();
    Vec2 worldScale = WorldScale();
    std::unique_ptr<SceneObject> self = DetachFromOwner();
    parent_ = parent;
    if (parent) {
        if (parent->scene_ != scene_) SetSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    if (keepWorldPosition) {
        Vec2 ps = parent ? parent->WorldScale() : Vec2{1, 1};
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 1.0f,
                       ps.y != 0 ? worldScale.y / ps.y : 1.0f};
        SetWorldPosition(worldPos);
    }
    // Comes last so that the World is told of a change once the object is in its new place.
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

// The first live child with a matching name is followed, without going back to try a namesake.
// Empty parts are skipped, so "Panel//Title" equals "Panel/Title" and an empty path gives this
// object.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (const auto& c : at->children_)
            if (c->name_ == part && !c->IsDestroying()) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

size_t SceneObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void SceneObject::SetSiblingIndex(size_t index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it =
        std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // The list holds at least this object, so size() - 1 cannot wrap. In A B C D, moving D to 1
    // gives A D B C, and moving A to 2 gives B C A D; the others keep their order.
    auto to = list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size() - 1));
    if (to < it)
        std::rotate(to, it, it + 1);
    else
        std::rotate(it, it + 1, to + 1);
}

void SceneObject::SetAsLastSibling() {
    SetSiblingIndex(SIZE_MAX);
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    // Owner and storage are set before Register, so the World receives a component that already
    // belongs to an object.
    ref.owner_ = this;
    components_.push_back(std::move(component));
    world_->Register(ref);
    return ref;
}

}  // namespace engine
