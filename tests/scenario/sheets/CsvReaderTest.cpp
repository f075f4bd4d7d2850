/*
 * Checks how CSV text becomes a Sheet: which rows survive, what line number each carries, and the
 * exact text of every error. Most cases sit in a table that one parameterised test runs, with
 * Rows() flattening the sheet into strings that are easy to compare. The separate tests cover
 * sheet and column names, bad or oversized headers, empty text and a file that cannot be read.
 * Errors are collected in a vector that the caller passes in, so a test that reads several sheets
 * clears it between them.
 */
#include "platform/scenario/sheets/CsvReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace scenario;

namespace {

// Each data row as "line:cell|cell|...", so one string shows cells and line numbers.
std::vector<std::string> Rows(const Sheet& sheet) {
    std::vector<std::string> out;
    for (const SheetRow& row : sheet.Rows()) {
        std::string s = std::to_string(row.line) + ":";
        for (size_t i = 0; i < row.cells.size(); ++i) s.append(i ? "|" : "").append(row.cells[i]);
        out.push_back(s);
    }
    return out;
}

// One row of the table. The text must begin with the header A,B,C, which the test checks in each
// case; rows holds the expected output of Rows().
struct CsvCase {
    const char* what;
    std::string text;
    std::vector<std::string> rows;
    std::vector<std::string> errors;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of its raw bytes, which would flood the output for the case with the oversized field.
void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.what;
}

class CsvReaderCases : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvReaderCases, ReadsRowsAndReportsErrors) {
    const CsvCase& c = GetParam();
    std::vector<std::string> errors;
    Sheet sheet = CsvReader::Read(c.text, "sheets/story.csv", errors);
    EXPECT_EQ(sheet.Header(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Rows(sheet), c.rows);
    EXPECT_EQ(errors, c.errors);
}

// One byte past the limit, the shortest field that must be refused.
const std::string kBig(CsvReader::kMaxFieldBytes + 1, 'x');

// The last cases mark where a quoted cell over several lines stops being believable. "two, three"
// holds one comma, fewer than the two that part a row of three cells, so it stays inside its cell.
// "b,y,z" holds two, so it counts as a row and the quote above it as left open. Text after the
// closing quote has the same effect when the cell spans lines; on a single line it is reported as
// text after the quote. A quote in the middle of an unquoted cell, as in d"e, is plain text.
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvReaderCases,
    testing::Values(
        CsvCase{"plain LF", "A,B,C\na,b,c\n1,2,3", {"2:a|b|c", "3:1|2|3"}, {}},
        CsvCase{"CRLF and BOM",
                "\xEF\xBB\xBF"
                "A,B,C\r\na,b,c\r\n1,2,3\r\n",
                {"2:a|b|c", "3:1|2|3"},
                {}},
        CsvCase{"short rows; trailing empty cells not kept",
                "A,B,C\na\n,,z\nx,\n",
                {"2:a", "3:||z", "4:x"},
                {}},
        CsvCase{"empty lines and all-empty rows skipped",
                "A,B,C\n\n\r\n,,\na,b,c\n\n",
                {"5:a|b|c"},
                {}},
        CsvCase{"quotes, escapes, commas inside",
                "A,B,C\n\"a,b\",\"say \"\"hi\"\"\",\"\"\n",
                {"2:a,b|say \"hi\""},
                {}},
        CsvCase{"rewritten cells between plain ones keep their places",
                "A,B,C\n\"x\"\"1\",plain,\"y\r\nz\"\n,\"\"\"\",w\n",
                {"2:x\"1|plain|y\nz", "4:|\"|w"},
                {}},
        CsvCase{"embedded newlines keep later line numbers",
                "A,B,C\n\"one\ntwo\nthree\",x\r\n\"four\r\nfive\",y\nlast\n",
                {"2:one\ntwo\nthree|x", "5:four\nfive|y", "7:last"},
                {}},
        CsvCase{"Japanese text",
                "A,B,C\nあかり,笑顔,「おはよう、先輩」\n",
                {"2:あかり|笑顔|「おはよう、先輩」"},
                {}},
        CsvCase{"unclosed quote resumes on the next line",
                "A,B,C\na,b,\"open\nx,y,z\n",
                {"3:x|y|z"},
                {"sheets/story.csv:2: quoted field opened at column 3 is not closed before end of "
                 "file"}},
        CsvCase{"text after a closing quote",
                "A,B,C\n\"a\"b,c\nx,y\n",
                {"3:x|y"},
                {"sheets/story.csv:2: text after the closing quote in column 1"}},
        CsvCase{"too many cells; empty ones past the header are padding",
                "A,B,C\n1,2,3,4,5\nx\n1,2,3,,\n1,,,,5,\n",
                {"3:x", "4:1|2|3"},
                {"sheets/story.csv:2: row has 5 cells but the header has 3",
                 "sheets/story.csv:5: row has 5 cells but the header has 3"}},
        CsvCase{"invalid UTF-8 names the column",
                "A,B,C\nok,\"\xE3\x81\",c\nx\n\xC0\xAF\n",
                {"3:x"},
                {"sheets/story.csv:2: invalid UTF-8 in column 2",
                 "sheets/story.csv:4: invalid UTF-8 in column 1"}},
        CsvCase{"runs of kana checked to the byte",
                "A,B,C\n😀あいうえおかきくけこ,é\n"
                "あいう\xE0\x80\x80えお\nあいう\xED\xA0\x80えお\nあいう\xE3\x28\x81えお\n"
                "あいうえお\xE3\x81\n",
                {"2:😀あいうえおかきくけこ|é"},
                {"sheets/story.csv:3: invalid UTF-8 in column 1",
                 "sheets/story.csv:4: invalid UTF-8 in column 1",
                 "sheets/story.csv:5: invalid UTF-8 in column 1",
                 "sheets/story.csv:6: invalid UTF-8 in column 1"}},
        CsvCase{"surrogate code point is invalid",
                "A,B,C\n\xED\xA0\x80\nx\n",
                {"3:x"},
                {"sheets/story.csv:2: invalid UTF-8 in column 1"}},
        CsvCase{"field longer than 128 KiB",
                "A,B,C\na," + kBig + "\nx\n",
                {"3:x"},
                {"sheets/story.csv:2: field in column 2 is longer than 128 KiB"}},
        CsvCase{"error after a multi-line cell names its own line",
                "A,B,C\n\"a\nb\",1,2,3\n\"c\"d\nx\n",
                {"5:x"},
                {"sheets/story.csv:2: row has 4 cells but the header has 3",
                 "sheets/story.csv:4: text after the closing quote in column 1"}},
        // A quote left open takes the rows after it up to the next quote: reported where it
        // opened, and those rows are read as rows.
        CsvCase{"a quote left open mid-file: the next quote is followed by text",
                "A,B,C\na,\"open,x\nb,y,z\nc,\"q\",w\n",
                {"3:b|y|z", "4:c|q|w"},
                {"sheets/story.csv:2: quoted field opened at column 2 is not closed: lines 2-4 "
                 "would read as one cell; the row is skipped"}},
        CsvCase{"a quote left open mid-file: a swallowed line holds a row's commas",
                "A,B,C\na,\"open\nb,y,z\n\",w\nd,e,f\n",
                {"3:b|y|z", "5:d|e|f"},
                {"sheets/story.csv:2: quoted field opened at column 2 is not closed: lines 2-4 "
                 "would read as one cell; the row is skipped",
                 "sheets/story.csv:4: quoted field opened at column 1 is not closed before end "
                 "of file"}},
        CsvCase{"a quoted cell over lines with a comma inside is one cell",
                "A,B,C\n\"one\ntwo, three\",x\n\"c\nd\"e\n",
                {"2:one\ntwo, three|x", "5:d\"e"},
                {"sheets/story.csv:4: quoted field opened at column 1 is not closed: lines 4-5 "
                 "would read as one cell; the row is skipped"}}),
    [](const testing::TestParamInfo<CsvCase>& info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "plain LF"
        // becomes "plain_LF". Names must also be unique: two descriptions that differ only in
        // punctuation would clash.
        for (char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
        return name;
    });

TEST(CsvReader, SheetNameAndColumnsFromFileAndHeader) {
    std::vector<std::string> errors;
    Sheet sheet =
        CsvReader::Read("Command,Arg1,Text\n,akari,こんにちは\n", "sheets/ch01.csv", errors);
    // The name is the file name without folder and extension, while File() keeps the path as it
    // was given.
    EXPECT_EQ(sheet.Name(), "ch01");
    EXPECT_EQ(sheet.File(), "sheets/ch01.csv");
    ASSERT_EQ(sheet.Rows().size(), 1u);
    EXPECT_EQ(sheet.Rows()[0].Cell(sheet.Column("Text")), "こんにちは");
    // The header has no Voice column. Looking it up still gives something that Cell() reads as
    // empty, so a caller can ask for an optional column without checking first.
    EXPECT_EQ(sheet.Rows()[0].Cell(sheet.Column("Voice")), "");
    EXPECT_TRUE(errors.empty());
}

TEST(CsvReader, BadHeaderSkipsTheSheetAndDuplicateNamesAreReported) {
    std::vector<std::string> errors;
    // A fault in a data row costs that row, but in the header it costs the sheet, since no cell
    // could be matched to a column. Two errors come out: the fault itself, then what it led to.
    Sheet broken = CsvReader::Read("A,\xFF\na,b\n", "sheets/x.csv", errors);
    EXPECT_TRUE(broken.Rows().empty());
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "sheets/x.csv:1: invalid UTF-8 in column 2",
                          "sheets/x.csv:1: the header row cannot be read; the sheet is skipped"}));

    errors.clear();
    // A repeated name is reported, yet the sheet keeps its rows.
    Sheet dup = CsvReader::Read("Label,Text,Label\na,b,c\n", "sheets/y.csv", errors);
    EXPECT_EQ(dup.Rows().size(), 1u);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "sheets/y.csv:1: column name 'Label' appears twice in the header"}));
}

// Chapters come from the network: a wide header is refused whole, and its names are checked
// once each however many repeat.
TEST(CsvReader, AHeaderPastTheColumnCapSkipsTheSheetAndRepeatedNamesAreReportedOnce) {
    const auto header = [](size_t columns, const std::string& name) {
        std::string text;
        // Numbers the names from 0, so three columns named c give "c0,c1,c2" and no name repeats.
        for (size_t i = 0; i < columns; ++i) text += (i ? "," : "") + name + std::to_string(i);
        return text;
    };
    std::vector<std::string> errors;
    Sheet wide = CsvReader::Read("\n" + header(CsvReader::kMaxColumns + 1, "c") + "\na,b\n",
                                 "sheets/wide.csv", errors);
    EXPECT_TRUE(wide.Header().empty());
    EXPECT_TRUE(wide.Rows().empty());
    EXPECT_EQ(errors, (std::vector<std::string>{"sheets/wide.csv:2: the header has 1025 columns, "
                                                "more than 1024; the sheet is skipped"}));

    errors.clear();
    std::string same = "Label";
    // Starts from one name and adds 1023, which lands exactly on the cap of 1024. All those
    // repeats must give one error, not one for each.
    for (size_t i = 1; i < CsvReader::kMaxColumns; ++i) same += ",Label";
    Sheet repeated = CsvReader::Read(same + "\na\n", "sheets/same.csv", errors);
    EXPECT_EQ(repeated.Header().size(), CsvReader::kMaxColumns);
    EXPECT_EQ(repeated.Rows().size(), 1u);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "sheets/same.csv:1: column name 'Label' appears twice in the header"}));

    errors.clear();
    Sheet atCap =
        CsvReader::Read(header(CsvReader::kMaxColumns, "c") + "\n1,2\n", "sheets/cap.csv", errors);
    EXPECT_EQ(atCap.Header().size(), CsvReader::kMaxColumns);
    // Names count from 0, so c1 is the second column and holds "2".
    EXPECT_EQ(atCap.Rows()[0].Cell(atCap.Column("c1")), "2");
    EXPECT_TRUE(errors.empty());
}

TEST(CsvReader, EmptyTextAndMissingFile) {
    std::vector<std::string> errors;
    Sheet empty = CsvReader::Read("", "sheets/e.csv", errors);
    EXPECT_TRUE(empty.Header().empty());
    EXPECT_TRUE(empty.Rows().empty());
    // Empty text is an empty sheet and not a mistake; only the file that cannot be read below is
    // an error.
    EXPECT_TRUE(errors.empty());

    EXPECT_FALSE(CsvReader::ReadFile("/nonexistent/novel/none.csv", "sheets/none.csv", errors));
    // The error uses the sheet's name from the second argument, not the path on disk.
    EXPECT_EQ(errors, (std::vector<std::string>{"sheets/none.csv: cannot be read"}));
}

}  // namespace
