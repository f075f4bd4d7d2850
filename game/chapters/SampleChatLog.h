#pragma once
// A chat-style log of the last pages: one entry per finished page, newest first, at most
// `maxLog` of them (the oldest goes first).
//
//   { "type": "SampleChatLog", "fields": { "itemPrefab": "Prefabs/ChatLogItem",
//       "targetRoot": "LogPanel/List/Viewport/Content", "maxLog": 10 } }
//
// An entry is made from `itemPrefab` under `targetRoot` and placed at child position 1, so
// `targetRoot`'s first child (a heading) stays on top and the newest entry comes right after
// it; every component of the entry that is a ChatLogEntryReceiver gets the page's backlog
// entry. A page without text adds nothing, and a `maxLog` of 1 or less keeps one entry.
// The engine is the one in the loaded scenes unless `engine` is set. The entries go when the
// engine clears its state (a new game, a save loaded, back to the title), as its backlog does.
// Not supported: entries for pages that finished before the log was created.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"

namespace engine {
class ComponentRegistry;
class SceneObject;
}  // namespace engine

namespace scenario {
class ScenarioEngine;
class ScenarioPage;
}  // namespace scenario

class SampleChatLog : public engine::Component {
public:
    // Found in the loaded scenes on first use when `engine` is unset.
    scenario::ScenarioEngine* Engine();

    // "SampleChatLog" with the fields below.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
    std::shared_ptr<const engine::Template> itemPrefab;
    engine::Handle<engine::SceneObject> targetRoot;
    int maxLog = 10;
    // Oldest first.
    std::vector<engine::Handle<engine::SceneObject>> logs;

protected:
    void Awake() override { Subscribe(); }
    // A scene that lists the engine after this object: it is there by now.
    void Start() override { Subscribe(); }

private:
    void Subscribe();
    void OnEndPage(const scenario::ScenarioPage& page);
    void ClearLogs();

    bool subscribed_ = false;
};
