/*
 * Fills a component registry by calling the registration function of each group in turn, behind
 * one check that makes a repeated call do nothing.
 */
#include "game/GameComponents.h"

#include "game/chapters/ChapterComponents.h"
#include "game/characters/CharacterComponents.h"
#include "game/characters/SimpleCharacterComponents.h"
#include "game/commands/CommandComponents.h"
#include "game/core/CoreComponents.h"
#include "game/dialogs/DialogComponents.h"
#include "game/screens/HeaderComponents.h"
#include "game/screens/PopupComponents.h"
#include "game/screens/ScreenComponents.h"
#include "game/social/SocialComponents.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // "GameManager" stands for the whole list: one of the groups below must keep registering that
    // name, or a second call would register the types again.
    if (registry.Find("GameManager")) return;  // a registry takes each type once
    RegisterCoreComponents(registry);
    RegisterCommandComponents(registry);
    RegisterDialogComponents(registry);
    RegisterSocialComponents(registry);
    RegisterHeaderComponents(registry);
    RegisterSimpleCharacterComponents(registry);
    RegisterScreenComponents(registry);
    RegisterCharacterComponents(registry);
    RegisterChapterComponents(registry);
    RegisterPopupComponents(registry);
}

}  // namespace Scripts
