#pragma once
// Places the active children of its object in one row, left to right in child order,
// centred on the object: a dialog's button row stays centred when code hides a button.
//
//   auto& row = buttons.AddComponent<engine::HorizontalLayoutGroup>();
//   row.SetSpacing(24);              // gap between neighbours
//   no.SetActive(false);             // "yes" is centred at once, before the next frame
//
// A child is as wide as its size × its scale, or childWidth for every child when that is
// above 0. Only x is set: each child keeps its own y, inactive children keep their place.
// Activating or deactivating a child re-arranges at once (the group puts a small watcher
// component on each child for this); a child added, removed, reordered or resized is seen
// in LateUpdate. A disabled group, or one on an inactive object, moves nothing.
// Not supported: wrapping onto a second row, alignment other than centred, stretching or
// shrinking children to fit, vertical rows, rotation.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {

class SceneObject;

class HorizontalLayoutGroup : public Component {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing);
    float ChildWidth() const { return childWidth_; }
    // 0 (the default) uses each child's own width.
    void SetChildWidth(float width);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    class ChildWatcher;
    struct Placed {
        Handle<SceneObject> child;
        float width = 0.0f;
    };

    float WidthOf(const SceneObject& child) const;
    static bool Counts(const SceneObject& child);
    bool UpToDate() const;
    void Arrange();
    void WatchChildren();
    void OnChildToggled();

    float spacing_ = 0.0f;
    float childWidth_ = 0.0f;
    bool live_ = false;
    bool dirty_ = true;
    std::vector<Placed> placed_;
};

}  // namespace engine
