#pragma once
// The template of one dialog class and the show every dialog class shares: the first show of
// a run loads the template asynchronously, later shows copy it at once.
//
//   static DialogTemplateCache cache =                  // one per dialog class
//       DialogTemplateCache::Of<ReviewDialog>("Prefabs/DialogReview", "ReviewDialog");
//   cache.Show<ReviewDialog>(parent, [](ReviewDialog& d) { d.Present(); })
//       .Subscribe([](ReviewDialog* d) { ... });
//
// The cache object only names the template; what is loaded is kept in the current World's
// context for its engine::Resources (keyed on its Serial()), so another World, a new session
// or a new test loads afresh. The copy goes under `parent` with the template's local placement and
// local scale 1; `setup` runs on it before any subscriber sees it. With the template cached the
// copy is made during Show and delivered to each subscriber during Subscribe; otherwise each
// subscription loads the template and makes its own copy when the load arrives (frame step
// 2). No copy, and completion without a value, when there is no Resources, the template is
// missing or broken (Resources logs that once), its root lacks the class's component (one
// error line per run), or the parent was destroyed meanwhile.
// Not supported: dropping the cached template (it lives for the run).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/rx/Observable.h"

class DialogTemplateCache {
public:
    using TemplatePtr = std::shared_ptr<const engine::Template>;

    // `componentName` names the component in the error line.
    template <typename T>
    static DialogTemplateCache Of(std::string path, std::string componentName) {
        return DialogTemplateCache(
            std::move(path), std::move(componentName),
            [](const engine::Template& t) { return t.RootHas<T>(); },
            [](engine::SceneObject& o) -> engine::Component* { return o.GetComponent<T>(); });
    }

    template <typename T>
    rx::Observable<T*> Show(engine::SceneObject& parent, std::function<void(T&)> setup) {
        return ShowComponent(parent, [setup = std::move(setup)](
                                         engine::Component& c) { setup(static_cast<T&>(c)); })
            .Select([](engine::Component* c) { return static_cast<T*>(c); });
    }

    const std::string& Path() const { return path_; }
    // The template of the current World's run, or null before its first load there.
    TemplatePtr Cached() const;

private:
    using RootCheck = bool (*)(const engine::Template&);
    using Finder = engine::Component* (*)(engine::SceneObject&);
    using Setup = std::function<void(engine::Component&)>;

    DialogTemplateCache(std::string path, std::string componentName, RootCheck rootCheck,
                        Finder finder)
        : path_(std::move(path)),
          componentName_(std::move(componentName)),
          rootCheck_(rootCheck),
          finder_(finder) {}

    rx::Observable<engine::Component*> ShowComponent(engine::SceneObject& parent, Setup setup);
    // Keeps `loaded` for the current World's run when it is usable; false (after the error
    // line) otherwise.
    bool Accept(const TemplatePtr& loaded, uint64_t serial) const;
    engine::Component* Copy(const engine::Template& source, engine::SceneObject& parent,
                            const Setup& setup) const;

    std::string path_;
    std::string componentName_;
    RootCheck rootCheck_;
    Finder finder_;
};
