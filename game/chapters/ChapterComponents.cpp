#include "game/chapters/ChapterComponents.h"

#include "game/chapters/SampleLoadError.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterChapterComponents(engine::ComponentRegistry& registry) {
    SampleLoadError::RegisterType(registry);
}

}  // namespace Scripts
