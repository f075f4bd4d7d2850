/*
 * Checks that a sheet's cells stay readable for as long as a copy of the sheet or a command row
 * made from it exists, and that the save hash depends on content alone. The tests read one short
 * story text, drop the originals in a chosen order, and then read through what is left. The hash
 * test builds the same rows by hand and compares them with the rows parsed from the text.
 */
#include "platform/scenario/sheets/Sheet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/saves/SaveRecord.h"
#include "platform/scenario/sheets/CsvReader.h"

using scenario::CommandRow;
using scenario::CsvReader;
using scenario::Sheet;
using scenario::SheetRow;

namespace {

const char* kStory =
    "Command,Arg1,Text\n"
    "*Start,,\n"
    ",Akari,\"「ねえ、\"\"一緒に\"\"帰ろう」\"\n"
    "Jump,*Start,\n";

Sheet ReadStory() {
    std::vector<std::string> errors;
    Sheet sheet = CsvReader::Read(kStory, "sheets/story.csv", errors);
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    return sheet;
}

TEST(Sheet, CopiesAndCommandRowsKeepTheCellsAfterTheOriginalIsGone) {
    std::optional<Sheet> original = ReadStory();
    Sheet copy = *original;
    EXPECT_EQ(copy.Block(), original->Block());  // shared, not copied
    std::optional<CommandRow> line(CommandRow(*original, original->Rows()[1]));
    original.reset();
    ASSERT_EQ(copy.Rows().size(), 3u);
    EXPECT_EQ(copy.Rows()[1].Cell(copy.Column("Text")), "「ねえ、\"一緒に\"帰ろう」");

    // Both sheets are gone now, so the command row alone has to keep the text alive.
    copy = Sheet();
    EXPECT_EQ(line->Arg(1), "Akari");
    EXPECT_EQ(line->Text(), "「ねえ、\"一緒に\"帰ろう」");
    EXPECT_EQ(line->ErrorAt("x"), "sheets/story.csv:3: x");
}

TEST(Sheet, ARowOfAnotherSheetIsCopiedIntoTheCommandRow) {
    const Sheet story = ReadStory();
    std::optional<Sheet> other = ReadStory();
    // The origin comes from one sheet and the row from another, so keeping the origin alive would
    // not keep these cells. The row's text must survive the reset of the other sheet.
    const CommandRow row(CommandRow::OriginOf(story), other->Rows()[2]);
    other.reset();
    EXPECT_EQ(row.Command(), "Jump");
    EXPECT_EQ(row.Arg(1), "*Start");
}

// Saves compare a hash of the sheet: the same content must hash alike however it was
// made, and trailing empty cells are not content.
TEST(Sheet, HandWrittenRowsReadAndHashLikeTheSameFile) {
    const Sheet read = ReadStory();
    // The last row has two cells where the file has three; reading the third must give empty text,
    // and the hash must not differ for it.
    const Sheet written(
        "story", "sheets/story.csv", {"Command", "Arg1", "Text"},
        {SheetRow{2, {"*Start", "", ""}}, SheetRow{3, {"", "Akari", "「ねえ、\"一緒に\"帰ろう」"}},
         SheetRow{4, {"Jump", "*Start"}}});
    ASSERT_EQ(written.Rows().size(), read.Rows().size());
    for (size_t i = 0; i < read.Rows().size(); ++i) {
        EXPECT_EQ(written.Rows()[i].line, read.Rows()[i].line);
        for (size_t c = 0; c < read.Header().size(); ++c)
            EXPECT_EQ(written.Rows()[i].Cell(c), read.Rows()[i].Cell(c)) << i << "," << c;
    }
    EXPECT_EQ(scenario::SaveRecord::SheetHash(written), scenario::SaveRecord::SheetHash(read));

    const Sheet changed("story", "sheets/story.csv", {"Command", "Arg1", "Text"},
                        {SheetRow{2, {"*Start"}}, SheetRow{3, {"", "Akari", "「ねえ」"}},
                         SheetRow{4, {"Jump", "*Start"}}});
    EXPECT_NE(scenario::SaveRecord::SheetHash(changed), scenario::SaveRecord::SheetHash(read));
}

}  // namespace
