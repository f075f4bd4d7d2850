/*
 * Registers a component under its type name with no fields, so scene data naming it can be loaded.
 */
#include "game/chapters/SampleCharacterGrayOutControllerRecieveMessage.h"

#include "platform/engine/ComponentRegistry.h"

void SampleCharacterGrayOutControllerRecieveMessage::RegisterType(
    engine::ComponentRegistry& registry) {
    registry.Register<SampleCharacterGrayOutControllerRecieveMessage>(
        "SampleCharacterGrayOutControllerRecieveMessage");
}
