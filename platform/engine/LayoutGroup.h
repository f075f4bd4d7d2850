#pragma once
// What the layout groups share: a place in the World's layout pass, padding, where the block
// of children sits in the group's rectangle, and the record that lets a group leave its
// children alone while nothing it depends on has changed.
//
//   auto& list = content.AddComponent<engine::VerticalLayoutGroup>();
//   list.SetPadding({.left = 16, .top = 24});
//   list.SetChildAlignment(engine::TextAlignment::UpperCenter);
//
// The pass (LayoutPass, run by the World after LateUpdate and before drawing) settles the
// groups of deeper objects first, so a group sees its children's sizes as their own groups
// and fitters left them. A group re-arranges when its active children, their order, their
// extents (size × |scale|), its own size or one of its settings changed; otherwise it writes
// nothing, so an animation that moves one child between two changes is not undone. A child
// takes room when it is active itself and not marked for destruction. A disabled group, or
// one on an inactive object, moves nothing and is out of the pass.
// Not supported: children that ask for sizes of their own (preferred or flexible sizes),
// rotation.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/Vec2.h"

namespace engine {

class SceneObject;

struct LayoutPadding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    constexpr bool operator==(const LayoutPadding&) const = default;
};

class LayoutGroup : public Component {
public:
    const LayoutPadding& Padding() const { return padding_; }
    void SetPadding(LayoutPadding padding);
    TextAlignment ChildAlignment() const { return alignment_; }
    void SetChildAlignment(TextAlignment alignment);

    // The size the children that take room need, padding included, from their sizes now.
    virtual Vec2 PreferredSize() const = 0;
    // Arranges the children if anything the group depends on changed since it last did.
    void Settle();

    static bool TakesRoom(const SceneObject& child);

    // Over the children that take room: their extents added up, the largest, how many.
    struct Measure {
        Vec2 sum{};
        Vec2 largest{};
        int count = 0;
        // The sum along one axis with `spacing` between neighbours.
        float Span(float along, float spacing) const {
            return count > 0 ? along + spacing * static_cast<float>(count - 1) : 0.0f;
        }
    };
    Measure MeasureChildren() const;

protected:
    explicit LayoutGroup(TextAlignment alignment) : alignment_(alignment) {}

    void OnEnable() override;
    void OnDisable() override;

    // A setting changed: arranges at once when the group is live.
    void Changed();
    bool Live() const { return live_; }
    // What a child occupies, as recorded to notice a change: size × |scale| by default.
    virtual Vec2 ExtentOf(const SceneObject& child) const;
    virtual void Arrange() = 0;
    // After an arrangement has been recorded.
    virtual void Arranged() {}
    // Where the block of children sits in the padded rectangle, per axis: 0 at the left
    // (top), 0.5 in the middle, 1 at the right (bottom).
    Vec2 AlignmentShare() const;

private:
    struct Placed {
        uint64_t id;
        Vec2 extent;
    };
    bool UpToDate() const;
    void Record();

    LayoutPadding padding_;
    TextAlignment alignment_;
    bool live_ = false;
    bool dirty_ = true;
    Vec2 recordedSize_{};
    std::vector<Placed> placed_;
};

}  // namespace engine
