#pragma once
// One entry of the chat log: the speaker's name and the page, a sound icon when the page was
// voiced, and a button that plays that voice again.
//
//   template "Prefabs/ChatLogItem": { "components": [{ "type": "SampleChatLogItem",
//       "fields": { "text": "Text", "characterName": "Name", "soundIcon": "Sound",
//                   "button": "Sound" } }] }
//
// SampleChatLog creates one per finished page and hands it the backlog entry through
// OnInitData; an entry is never updated afterwards. Not supported: ruby, inline tags.
#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/engine/TextLabel.h"
#include "platform/scenario/runtime/ScenarioBacklog.h"

namespace engine {
class ComponentRegistry;
}

// A component of a chat log entry that wants the backlog entry it shows.
class ChatLogEntryReceiver {
public:
    virtual ~ChatLogEntryReceiver() = default;
    virtual void OnInitData(const scenario::BacklogEntry& entry) = 0;
};

class SampleChatLogItem : public engine::Component, public ChatLogEntryReceiver {
public:
    void OnInitData(const scenario::BacklogEntry& entry) override;

    // "SampleChatLogItem" with the fields below.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::TextLabel> text;
    engine::Handle<engine::TextLabel> characterName;
    engine::Handle<engine::Image> soundIcon;
    engine::Handle<engine::Button> button;
    // The page runs over more than one line.
    bool isMultiTextInPage = false;
    scenario::BacklogEntry data;

private:
    void PlayVoice();

    bool bound_ = false;
};
