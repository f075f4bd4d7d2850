/*
 * Checks a row of text cells in its two forms: one that owns its text and one that is a view into
 * records packed in a vector of 32-bit words. The same set of awkward rows runs through both
 * forms, with ExpectCells comparing every way of reading them. The main rule tested is lifetime:
 * owned cells must survive the loss of their source, while a view points straight into the words
 * and needs them alive.
 */
#include "platform/scenario/sheets/SheetCells.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using scenario::SheetCells;

namespace {

// Lengths around the 4-byte padding of a record, empty cells first, last and alone.
const std::vector<std::vector<std::string>> kRows = {
    {},
    {""},
    {"a"},
    {"", "", "z"},
    {"abc", "defg", "h", ""},
    {"あかり", "", "「おはよう、先輩」"},
    {std::string(1000, 'x'), "y"},
};

void ExpectCells(const SheetCells& cells, const std::vector<std::string>& want) {
    ASSERT_EQ(cells.size(), want.size());
    EXPECT_EQ(cells.empty(), want.empty());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(cells[i], want[i]) << "cell " << i;
    // One past the last cell is a legal index for At and reads as empty text; operator[] is used
    // here only inside the range.
    EXPECT_EQ(cells.At(want.size()), "");
    EXPECT_EQ(std::vector<std::string>(cells), want);
}

TEST(SheetCells, OwnedCellsKeepTheirTextWhenCopiedAndTheOriginalIsGone) {
    for (const auto& row : kRows) {
        SCOPED_TRACE(testing::PrintToString(row));
        // The optional lets the test destroy the original halfway through, before the copies are
        // read.
        std::optional<SheetCells> original(row);
        ExpectCells(*original, row);
        SheetCells copy = *original;
        SheetCells assigned;
        assigned = *original;
        original.reset();
        ExpectCells(copy, row);
        ExpectCells(assigned, row);
        EXPECT_FALSE(copy.IsView());
    }
}

TEST(SheetCells, ViewsReadPackedRecordsInPlaceAndOwnedCopiesOutliveThem) {
    std::vector<uint32_t> words;
    std::vector<size_t> at;
    for (const auto& row : kRows) {
        std::vector<std::string_view> views(row.begin(), row.end());
        // Offsets are stored, not pointers, because the vector may move its memory as later
        // records are appended. Pointers are formed only once it has stopped growing.
        at.push_back(SheetCells::Append(words, views));
    }
    std::vector<SheetCells> owned;
    for (size_t r = 0; r < kRows.size(); ++r) {
        SCOPED_TRACE(r);
        const SheetCells view = SheetCells::View(words.data() + at[r]);
        ExpectCells(view, kRows[r]);
        const SheetCells copy = view;
        EXPECT_EQ(copy.Record(), words.data() + at[r]);  // a copy of a view copies no text
        EXPECT_EQ(copy, view);
        owned.push_back(view.Owned());
    }
    // shrink_to_fit is only a request, so the words are overwritten first: an owned row that still
    // pointed into them would then read wrong bytes and not its old text by luck.
    words.assign(words.size(), 0xFFFFFFFFu);
    words.clear();
    words.shrink_to_fit();
    for (size_t r = 0; r < kRows.size(); ++r) ExpectCells(owned[r], kRows[r]);
}

TEST(SheetCells, IteratesAsTextsAndComparesByContent) {
    const SheetCells cells = {"Jump", "", "*End"};
    std::vector<std::string> seen;
    for (std::string_view cell : cells) seen.emplace_back(cell);
    EXPECT_EQ(seen, (std::vector<std::string>{"Jump", "", "*End"}));
    EXPECT_EQ(cells.end() - cells.begin(), 3);
    EXPECT_EQ(cells.front(), "Jump");
    EXPECT_EQ(cells.back(), "*End");
    EXPECT_EQ(cells, (SheetCells{"Jump", "", "*End"}));
    EXPECT_NE(cells, (SheetCells{"Jump", "*End", ""}));  // same text, other places
    EXPECT_NE(cells, (SheetCells{"Jump", ""}));
}

}  // namespace
