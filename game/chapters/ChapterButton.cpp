/*
 * Connects a button press to a chapter load. Start checks the index once and subscribes; the press
 * then goes through Loader to the loader's own load method.
 */
#include "game/chapters/ChapterButton.h"

#include "game/chapters/ChapterLoader.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/rx/Rx.h"

void ChapterButton::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ChapterButton>("ChapterButton")
        .Field("_button", &ChapterButton::_button)
        .Field("_loader", &ChapterButton::_loader)
        .Field("_chapterIndex", &ChapterButton::_chapterIndex);
}

ChapterLoader* ChapterButton::Loader() const {
    engine::SceneObject* object = _loader.Get();
    return object ? object->GetComponent<ChapterLoader>() : nullptr;
}

void ChapterButton::Start() {
    ChapterLoader* loader = Loader();
    // With 3 chapters the indices 0 to 2 pass. A missing loader takes the same path as a bad
    // index.
    if (!loader || _chapterIndex < 0 || _chapterIndex >= loader->ChapterCount()) {
        engine::Log::Error("ChapterButton: no chapter " + std::to_string(_chapterIndex) +
                           " in the loader's settings");
        Owner().SetActive(false);
        return;
    }
    if (engine::Button* button = _button.Get())
        button->OnClick()
            .Subscribe([self = engine::Handle<ChapterButton>(this)](rx::Unit) {
                // Button and loader are both looked up again at the press, so one that has gone
                // since Start is skipped.
                if (ChapterButton* b = self.Get())
                    if (ChapterLoader* l = b->Loader()) l->OnClickDownLoadChpater(b->_chapterIndex);
            })
            .AddTo(*this);
}
