#pragma once
// A chapter's button: a press asks the loader on `_loader` (a SampleChapterTitle or a
// SampleChapter0) for chapter `_chapterIndex`. A chapter the loader's settings do not cover
// hides its button rather than offering what cannot load.
//
//   {"type": "ChapterButton", "fields": {"_button": ".", "_loader": "..", "_chapterIndex": 1}}
#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace engine {
class ComponentRegistry;
}

class ChapterLoader;

class ChapterButton : public engine::Component {
public:
    static void RegisterType(engine::ComponentRegistry& registry);

    // Null when `_loader` carries no loader.
    ChapterLoader* Loader() const;

    engine::Handle<engine::Button> _button;
    engine::Handle<engine::SceneObject> _loader;
    int _chapterIndex = 0;

protected:
    void Start() override;
};
