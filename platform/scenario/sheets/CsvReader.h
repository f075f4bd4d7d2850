#pragma once
// Reads one CSV file (RFC 4180, UTF-8) into a Sheet: the first non-empty row is the header,
// every later row keeps the line it starts on. Spreadsheet programs write these files, so
// a UTF-8 byte-order mark, CRLF or LF line ends and quoted cells with "" escapes and line
// breaks inside are all accepted. A header wider than kMaxColumns, or one that cannot be
// read, skips the whole sheet; a name the header repeats is reported once.
//
//   std::vector<std::string> errors;
//   scenario::Sheet story = scenario::CsvReader::Read(text, "sheets/story.csv", errors);
//   // errors: "sheets/story.csv:42: quoted field opened at column 3 is not closed ..."
//
// A bad row is reported as "file:line: message" and dropped; reading goes on with the next
// row (after an unclosed quote, with the line after the one the quote opened on, so one
// stray quote does not swallow the rest of the sheet). Dropped: a row with text in a cell
// past the header's last column (empty cells there are ignored), a cell with invalid UTF-8, a cell
// longer than kMaxFieldBytes, a closing quote followed by other text. Skipped silently: empty lines
// and rows whose cells are all empty. A line break inside a quoted cell reads as "\n" whichever
// line end the file uses. Trailing empty cells of a row are not stored (SheetRow::Cell reads them
// as empty). Not supported: other separators than ',', other encodings than UTF-8, trimming of
// cells.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/sheets/Sheet.h"

namespace scenario {

class CsvReader {
public:
    static constexpr size_t kMaxFieldBytes = 128 * 1024;
    // A header with more columns skips the sheet (one error naming the file and line).
    static constexpr size_t kMaxColumns = 1024;

    // `file` is the name error texts use (relative to the data folder); the sheet's name
    // is its file name without folder and extension.
    static Sheet Read(std::string_view text, std::string file, std::vector<std::string>& errors);

    // Reads `path` from disk; nullopt (and "file: cannot be read") when it cannot be read.
    static std::optional<Sheet> ReadFile(const std::filesystem::path& path, std::string file,
                                         std::vector<std::string>& errors);
};

}  // namespace scenario
