/*
 * Keeps the layout groups and content-size fitters that have joined and settles them in one sorted
 * sweep. Each sweep rebuilds its work list from the handles, because depths can change when
 * objects move in the hierarchy. Members being destroyed are left out.
 */
#include "platform/engine/LayoutPass.h"

#include <algorithm>

#include "platform/engine/ContentSizeFitter.h"
#include "platform/engine/LayoutGroup.h"
#include "platform/engine/SceneObject.h"

namespace engine {
namespace {

template <typename T>
void AddOnce(std::vector<Handle<T>>& list, T& member) {
    // A member that joins twice is still listed, and so settled, once.
    if (std::find(list.begin(), list.end(), &member) == list.end()) list.emplace_back(member);
}

template <typename T>
void RemoveFrom(std::vector<Handle<T>>& list, T& member) {
    // Handles that no longer refer to anything are swept out along with the member.
    std::erase_if(list, [&](const Handle<T>& h) { return h.Get() == &member || !h; });
}

int Depth(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* o = object.Parent(); o; o = o->Parent()) ++depth;
    return depth;
}

}  // namespace

void LayoutPass::Add(LayoutGroup& group) {
    AddOnce(groups_, group);
}

void LayoutPass::Remove(LayoutGroup& group) {
    RemoveFrom(groups_, group);
}

void LayoutPass::Add(ContentSizeFitter& fitter) {
    AddOnce(fitters_, fitter);
}

void LayoutPass::Remove(ContentSizeFitter& fitter) {
    RemoveFrom(fitters_, fitter);
}

void LayoutPass::Settle() {
    work_.clear();
    for (const auto& h : groups_)
        if (LayoutGroup* g = h.Get(); g && !g->IsDestroying())
            work_.push_back({Depth(g->Owner()), true, g});
    for (const auto& h : fitters_)
        if (ContentSizeFitter* f = h.Get(); f && !f->IsDestroying())
            work_.push_back({Depth(f->Owner()), false, f});
    // Depth 3 comes before depth 1, and at equal depth false sorts before true, so a fitter sets
    // its size before the group reads it. Ties keep the order of joining.
    std::stable_sort(work_.begin(), work_.end(), [](const Work& a, const Work& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.group < b.group;
    });
    // A settle may add watcher components but frees nothing, so the pointers hold.
    for (const Work& w : work_) {
        if (w.group)
            static_cast<LayoutGroup*>(w.member)->Settle();
        else
            static_cast<ContentSizeFitter*>(w.member)->Settle();
    }
}

}  // namespace engine
