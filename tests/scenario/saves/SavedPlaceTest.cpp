/*
 * Builds one small sheet in memory and asks SavedPlace::FitsEditedSheet, for a table of labels and
 * offsets, whether a saved position still belongs to its label. The table tries offsets on both
 * sides of the last one accepted for a label, so the limit itself is pinned.
 */
#include "platform/scenario/saves/SavedPlace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using scenario::SavedPlace;
using scenario::Sheet;
using scenario::SheetRow;

namespace {

// Rows: 0 "*Day3", 1..3 pages, 4 "*Night", 5 a page.
Sheet Story() {
    std::vector<SheetRow> rows;
    int line = 2;
    for (const char* command : {"*Day3", "", "", "", "*Night", ""})
        rows.push_back({line++, {command, command[0] ? "" : "ページ"}});
    return Sheet("story", "sheets/story.csv", {"Command", "Text"}, std::move(rows));
}

TEST(SavedPlaceTest, AnEditedSheetKeepsTheSavesWhoseRowIsStillTheLabels) {
    struct Case {
        const char* label;
        uint32_t offset;
        bool fits;
    };
    // Offsets count from the label's own row. *Day3 is row 0, so offset 4 lands on *Night in row 4
    // and still fits, while offset 5 does not.
    const std::vector<Case> cases = {
        {"Day3", 1, true},   {"Day3", 3, true},  {"Day3", 4, true},
        {"Day3", 5, false},                       // past *Night: another scene
        {"Night", 1, true},  {"Night", 2, true},  // the sheet's end command
        {"Night", 3, false}, {"Gone", 1, false}, {"Gone", 0, true},
        {"", 1, true},       {"", 2, false},  // no label: counts from before row 0
    };
    const Sheet sheet = Story();
    for (const Case& c : cases)
        EXPECT_EQ(SavedPlace::FitsEditedSheet(sheet, c.label, c.offset), c.fits)
            << c.label << " +" << c.offset;
}

}  // namespace
