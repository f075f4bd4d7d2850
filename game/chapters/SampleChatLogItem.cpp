/*
 * Fills one log entry's widgets from a backlog entry and replays its voice on a click. OnInitData
 * keeps a copy in data, which PlayVoice reads later, and each widget handle may be unset.
 */
#include "game/chapters/SampleChatLogItem.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

void SampleChatLogItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SampleChatLogItem>("SampleChatLogItem")
        .Field("text", &SampleChatLogItem::text)
        .Field("characterName", &SampleChatLogItem::characterName)
        .Field("soundIcon", &SampleChatLogItem::soundIcon)
        .Field("button", &SampleChatLogItem::button)
        .Field("isMultiTextInPage", &SampleChatLogItem::isMultiTextInPage);
}

void SampleChatLogItem::OnInitData(const scenario::BacklogEntry& entry) {
    data = entry;
    // Any line break counts: "Hi\nthere" gives true, "Hi" gives false.
    isMultiTextInPage = data.text.find('\n') != std::string::npos;
    if (engine::TextLabel* label = text.Get()) label->SetText(data.text);
    if (engine::TextLabel* name = characterName.Get()) name->SetText(data.nameText);
    if (engine::Image* icon = soundIcon.Get()) icon->Owner().SetActive(data.HasVoice());
    engine::Button* b = button.Get();
    // A second OnInitData must not subscribe again, or one click would play the voice twice.
    // Without a button bound_ stays false, so a later call can still bind.
    if (b && !bound_) {
        bound_ = true;
        b->OnClick().Subscribe([this](rx::Unit) { PlayVoice(); }).AddTo(*this);
    }
}

void SampleChatLogItem::PlayVoice() {
    if (!data.HasVoice()) return;
    auto* e = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    if (scenario::SoundManager* sound = e ? e->Sound() : nullptr)
        scenario::ScenarioBacklog::PlayVoice(data, *sound);
}
