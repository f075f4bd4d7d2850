#pragma once
// The World's layout step: after LateUpdate and before drawing, every live layout group and
// content-size fitter settles, the deepest objects first and, on one object, the fitter
// before the group. So in one pass a row whose height an animation changed resizes its tab,
// the tab pushes the tabs after it, and the list's content grows, all in the frame drawn.
//
//   world.Layout().Settle();         // code that reads positions between frames
//
// Groups and fitters join when enabled on an active object and leave when disabled or
// destroyed; the World owns the pass. Not supported: layouts that depend on their parent's
// size (stretching), which would need a second, outer-first pass.
#include <vector>

#include "platform/engine/Handle.h"

namespace engine {

class Component;
class ContentSizeFitter;
class LayoutGroup;

class LayoutPass {
public:
    void Add(LayoutGroup& group);
    void Remove(LayoutGroup& group);
    void Add(ContentSizeFitter& fitter);
    void Remove(ContentSizeFitter& fitter);

    void Settle();

private:
    struct Work {
        int depth;
        bool group;  // fitters (false) first on the same object
        Component* member;
    };

    std::vector<Handle<LayoutGroup>> groups_;
    std::vector<Handle<ContentSizeFitter>> fitters_;
    std::vector<Work> work_;
};

}  // namespace engine
