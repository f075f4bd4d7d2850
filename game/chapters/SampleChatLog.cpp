#include "game/chapters/SampleChatLog.h"

#include "game/chapters/EngineLookup.h"
#include "game/chapters/SampleChatLogItem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace {

// Hidden at once: the entry stays among the list's children until the end of the frame.
void DropChatLogEntry(engine::World& world, const engine::Handle<engine::SceneObject>& entry) {
    if (engine::SceneObject* object = entry.Get()) {
        object->SetActive(false);
        world.Destroy(*object);
    }
}

}  // namespace

void SampleChatLog::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SampleChatLog>("SampleChatLog")
        .Field("engine", &SampleChatLog::engine)
        .Field("itemPrefab", &SampleChatLog::itemPrefab)
        .Field("targetRoot", &SampleChatLog::targetRoot)
        .Field("maxLog", &SampleChatLog::maxLog);
}

scenario::ScenarioEngine* SampleChatLog::Engine() {
    return Scripts::CachedEngine(GetWorld(), engine);
}

void SampleChatLog::Subscribe() {
    if (subscribed_) return;
    scenario::ScenarioEngine* e = Engine();
    if (!e) return;
    subscribed_ = true;
    e->Page()
        .OnEndPage()
        .Subscribe([this](const scenario::ScenarioPage* page) {
            if (page) OnEndPage(*page);
        })
        .AddTo(*this);
    // A new game, a loaded save or the way back to the title: the pages shown belong to a
    // story that is no longer the one playing (the engine's backlog goes too).
    e->OnClear().Subscribe([this](rx::Unit) { ClearLogs(); }).AddTo(*this);
}

void SampleChatLog::ClearLogs() {
    for (const engine::Handle<engine::SceneObject>& entry : logs)
        DropChatLogEntry(GetWorld(), entry);
    logs.clear();
}

void SampleChatLog::OnEndPage(const scenario::ScenarioPage& page) {
    if (!page.HasText()) return;
    scenario::ScenarioEngine* e = Engine();
    const scenario::BacklogEntry* newest = e ? e->Backlog().Newest() : nullptr;
    if (!newest) return;
    engine::SceneObject* root = targetRoot.Get();
    if (!itemPrefab || !root) {
        engine::Log::Error("itemPrefab or targetRoot is null");
        return;
    }
    if (!logs.empty() && static_cast<int>(logs.size()) >= maxLog) {
        DropChatLogEntry(GetWorld(), logs.front());
        logs.erase(logs.begin());
    }
    engine::SceneObject& entry = itemPrefab->Instantiate(GetWorld(), root);
    for (const auto& c : entry.Components())
        if (auto* receiver = dynamic_cast<ChatLogEntryReceiver*>(c.get()))
            receiver->OnInitData(*newest);
    entry.SetSiblingIndex(1);
    logs.emplace_back(&entry);
}
