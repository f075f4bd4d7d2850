#pragma once
// Whether a save's place still means a row of a sheet that was edited after the save: the
// label is in the sheet and the row `rowOffset` below it is still one of the label's own rows
// (no other label between, not past the sheet's end).
//
//   if (!scenario::SavedPlace::FitsEditedSheet(sheet, "Day3", 12)) RefuseTheLoad();
//
// An empty label counts from before the sheet's first row, as ScenarioEngine::CurrentPlace
// writes it. Not supported: telling whether the row still holds the same text (the player
// is taken to the row, whatever it now says).
#include <cstdint>
#include <string_view>

#include "platform/scenario/sheets/Sheet.h"

namespace scenario {

class SavedPlace {
public:
    static bool FitsEditedSheet(const Sheet& sheet, std::string_view label, uint32_t rowOffset);
};

}  // namespace scenario
