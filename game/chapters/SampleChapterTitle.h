#pragma once
// The complete chapter loader: fetches every chapter up to the chosen one that the engine
// lacks, in order, puts the parameters back as the settings say, starts the download of every
// file of the scenario data, and once the download-wait screen closes starts the chapter at
// its label (anew, or with the state kept when parameters were carried over).
//
//   {"type": "SampleChapterTitle", "fields": {
//     "chapterUrlList": ["Chapters/Day2/chapter.json", "Chapters/Day3/chapter.json"],
//     "startLabel": ["Day2Start", "Day3Start"], "resetParam": false}}
//
// After the chapters have joined, every parameter goes back to its default; with `resetParam`
// false the values from before the load are read back over them (so the chapters' new ones
// keep their defaults), with `readAutoSaveDataParamOnly` the auto-save's per-save parameters
// are taken, and with `readSystemSaveData` the stored system data is read again. The system
// data is written first, so that what the player gained this session is not lost to that
// re-read. The auto-save-on-quit switch is off while chapters join (an error line when it was
// found on) and `isAutoSaveOnQuit` at the end.
// See ChapterLoader for the URLs, the refused chapter and the screens.
#include "game/chapters/ChapterLoader.h"

class SampleChapterTitle : public ChapterLoader {
public:
    static void RegisterType(engine::ComponentRegistry& registry);

    bool resetParam = true;
    bool readSystemSaveData = true;
    bool readAutoSaveDataParamOnly = false;
    bool isAutoSaveOnQuit = true;

protected:
    engine::Routine LoadChaptersAsync(int chapterIndex) override;

private:
    // Steps 4-9 of the sequence: parameters and the system data after the chapters joined.
    // systemWritten: the system data was written before the loads (else it is not re-read).
    void RestoreParameters(const std::vector<uint8_t>& perSave, const std::vector<uint8_t>& system,
                           bool systemWritten);
};
