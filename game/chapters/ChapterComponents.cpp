#include "game/chapters/ChapterComponents.h"

#include "game/chapters/ChapterButton.h"
#include "game/chapters/SampleChapter0.h"
#include "game/chapters/SampleChapterTitle.h"
#include "game/chapters/SampleLoadError.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterChapterComponents(engine::ComponentRegistry& registry) {
    SampleLoadError::RegisterType(registry);
    SampleChapter0::RegisterType(registry);
    SampleChapterTitle::RegisterType(registry);
    ChapterButton::RegisterType(registry);
}

}  // namespace Scripts
