/*
 * Gathers the chapter components into one registration call, with each class describing its own
 * fields in a static RegisterType. A new component of this folder needs its include and its line
 * here before scenes can name it through this call.
 */
#include "game/chapters/ChapterComponents.h"

#include "game/chapters/CatalogueView.h"
#include "game/chapters/ChapterButton.h"
#include "game/chapters/ChatLogPanel.h"
#include "game/chapters/SampleChapter0.h"
#include "game/chapters/SampleChapterTitle.h"
#include "game/chapters/SampleCharacterGrayOutControllerRecieveMessage.h"
#include "game/chapters/SampleChatLog.h"
#include "game/chapters/SampleChatLogItem.h"
#include "game/chapters/SampleCheckVersionNewer.h"
#include "game/chapters/SampleJumpButton.h"
#include "game/chapters/SampleLoadError.h"
#include "game/chapters/SamplePageEvent.h"
#include "game/chapters/SampleParam.h"
#include "game/chapters/SampleSendMessageByName.h"
#include "game/chapters/StartChapterView.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

// Has no check against a second call; RegisterGameComponents makes that check before it gets here.
// ChapterLoader has no line of its own, as its fields are added through AddFields to the types
// that build on it.
void RegisterChapterComponents(engine::ComponentRegistry& registry) {
    SampleLoadError::RegisterType(registry);
    SampleChapter0::RegisterType(registry);
    SampleChapterTitle::RegisterType(registry);
    ChapterButton::RegisterType(registry);
    SampleChatLogItem::RegisterType(registry);
    SampleChatLog::RegisterType(registry);
    ChatLogPanel::RegisterType(registry);
    SamplePageEvent::RegisterType(registry);
    SampleParam::RegisterType(registry);
    SampleSendMessageByName::RegisterType(registry);
    SampleJumpButton::RegisterType(registry);
    SampleCheckVersionNewer::RegisterType(registry);
    CatalogueView::RegisterType(registry);
    StartChapterView::RegisterType(registry);
    SampleCharacterGrayOutControllerRecieveMessage::RegisterType(registry);
}

}  // namespace Scripts
