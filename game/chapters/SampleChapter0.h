#pragma once
// The simple chapter loader: fetches the one chosen chapter (unless the engine has it), starts
// the download of the files the scenario data uses, and once the download-wait screen closes
// goes on at the chapter's start label with the story's state as it is.
//
//   {"type": "SampleChapter0", "fields": {"chapterUrlList": ["Chapters/Day2/chapter.json"],
//                                         "startLabel": ["Day2Start"]}}
//
// See ChapterLoader for the settings, the refused chapter and the screens.
#include "game/chapters/ChapterLoader.h"

class SampleChapter0 : public ChapterLoader {
public:
    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    engine::Routine LoadChaptersAsync(int chapterIndex) override;
};
