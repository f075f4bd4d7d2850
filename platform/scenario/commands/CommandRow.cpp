/*
 * Gives the cells of one sheet row by slot number and converts them to typed values. OriginOf
 * searches the header once and stores ten slot places; rows built on that shared Origin then read
 * by index through Slot, which also notes the read. The typed getters take their text from Cell
 * and hand bad input to Fail, which throws with the text made by ErrorAt. A default-constructed
 * row has no origin, so its cells, sheet name and file are empty and its line is 0.
 */
#include "platform/scenario/commands/CommandRow.h"

#include "platform/scenario/sheets/TextUtil.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace scenario {

namespace {

// "'cell' what". Built by appends: GCC 12 warns falsely (-Wrestrict) on chains of + here.
std::string QuotedCell(std::string_view cell, std::string_view what) {
    std::string out;
    // The 3 covers two quotes and a space: cell "12x" with "is not an integer" needs 3 + 17 + 3 =
    // 23 characters.
    out.reserve(cell.size() + what.size() + 3);
    out.append(1, '\'').append(cell).append("' ").append(what);
    return out;
}

// SheetName and File return references, so a row without an origin needs a string that outlives
// the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

CommandRow::Columns CommandRow::ResolveColumns(const Sheet& sheet) {
    Columns c;
    c.command = sheet.Column("Command");
    for (size_t i = 0; i < c.args.size(); ++i)
        c.args[i] = sheet.Column("Arg" + std::to_string(i + 1));
    c.text = sheet.Column("Text");
    c.voice = sheet.Column("Voice");
    c.pageCtrl = sheet.Column("PageCtrl");
    return c;
}

// Tells whether the cells are a view into this origin's block. Example: a block of 100 values at
// address 1000 covers 1000 to 1399, so a record at 1400 is not held.
bool CommandRow::Origin::Holds(const SheetCells& cells) const {
    if (!block || !cells.IsView()) return false;
    // Compared as addresses: the record may belong to another sheet's block.
    const auto at = reinterpret_cast<std::uintptr_t>(cells.Record());
    const auto begin = reinterpret_cast<std::uintptr_t>(block->data());
    return at >= begin && at < begin + block->size() * sizeof(uint32_t);
}

std::shared_ptr<const CommandRow::Origin> CommandRow::OriginOf(const Sheet& sheet) {
    const Columns c = ResolveColumns(sheet);
    // The order is the slot numbering that Slot, SlotColumn and the ReadSlots bits use; changing
    // it here alone would make cells answer to the wrong column.
    const std::array<std::optional<size_t>, kSlots> columns = {
        c.command, c.args[0], c.args[1], c.args[2], c.args[3],
        c.args[4], c.args[5], c.text,    c.voice,   c.pageCtrl};
    auto origin = std::make_shared<Origin>();
    origin->sheetName = sheet.Name();
    origin->file = sheet.File();
    for (size_t i = 0; i < kSlots; ++i)
        if (columns[i]) origin->slots[i] = *columns[i];
    origin->block = sheet.Block();
    return origin;
}

// Resolves the header anew for each row; when building many rows of a sheet, call OriginOf once
// and use the other constructor.
CommandRow::CommandRow(const Sheet& sheet, const SheetRow& row)
    : CommandRow(OriginOf(sheet), row) {}

// The initializers test origin_, not the parameter, which has been moved from by then. This relies
// on origin_ being declared before cells_. Cells outside the origin's block are taken through
// Owned(), since the origin would not keep their storage alive.
CommandRow::CommandRow(std::shared_ptr<const Origin> origin, const SheetRow& row)
    : origin_(std::move(origin)),
      cells_(origin_ && origin_->Holds(row.cells) ? row.cells : row.cells.Owned()),
      line_(row.line) {}

std::string_view CommandRow::SlotColumn(size_t slot) {
    static constexpr std::string_view kColumns[kSlots] = {
        "Command", "Arg1", "Arg2", "Arg3", "Arg4", "Arg5", "Arg6", "Text", "Voice", "PageCtrl"};
    return slot < kSlots ? kColumns[slot] : std::string_view{};
}

std::string_view CommandRow::Arg(int index) const {
    // Without this check 7 would read Text, as slots 1 to 6 are the arguments. It throws
    // std::out_of_range, not CommandRowError, because a bad index is a caller's mistake and not a
    // sheet error.
    if (index < 1 || index > 6) throw std::out_of_range("CommandRow::Arg: columns are Arg1..Arg6");
    return Slot(static_cast<size_t>(index));
}

std::string_view CommandRow::Cell(std::string_view column) const {
    // The digit is the slot number: "Arg3" gives '3' - '0' = 3. "Arg7" fails the range test and
    // ends as an empty cell.
    if (column.size() == 4 && column.substr(0, 3) == "Arg" && column[3] >= '1' && column[3] <= '6')
        return Slot(static_cast<size_t>(column[3] - '0'));
    if (column == "Command") return Command();
    if (column == "Text") return Text();
    if (column == "Voice") return Voice();
    if (column == "PageCtrl") return PageCtrl();
    return {};
}

const std::string& CommandRow::SheetName() const {
    return origin_ ? origin_->sheetName : EmptyText();
}

const std::string& CommandRow::File() const {
    return origin_ ? origin_->file : EmptyText();
}

std::string CommandRow::ErrorAt(std::string_view message) const {
    std::string out = File();
    out += ':';
    out += std::to_string(Line());
    out += ": ";
    out += message;
    return out;
}

void CommandRow::Fail(std::string_view column, std::string_view message) const {
    std::string text;
    text.reserve(column.size() + message.size() + 2);
    text.append(column).append(": ").append(message);
    throw CommandRowError(ErrorAt(text));
}

template <>
int CommandRow::ParseCell<int>(std::string_view column) const {
    std::string_view cell = TrimAsciiSpace(Cell(column));
    if (cell.empty()) Fail(column, "required cell is empty");
    // std::from_chars accepts a leading minus but no plus, so "+5" is cut to "5". A lone "+"
    // becomes empty and is reported as not an integer.
    if (cell.front() == '+') cell.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (ec == std::errc::result_out_of_range)
        Fail(column, QuotedCell(Cell(column), "is out of the integer range"));
    // The end test rejects trailing text: "12x" parses as 12 but stops at the x.
    if (ec != std::errc() || end != cell.data() + cell.size())
        Fail(column, QuotedCell(Cell(column), "is not an integer"));
    return value;
}

template <>
float CommandRow::ParseCell<float>(std::string_view column) const {
    std::string_view cell = TrimAsciiSpace(Cell(column));
    if (cell.empty()) Fail(column, "required cell is empty");
    if (cell.front() == '+') cell.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // std::from_chars reads "inf" and "nan" as valid floats, hence the isfinite test. A value too
    // large for float, such as "1e99", sets ec and gets the same message.
    if (ec != std::errc() || end != cell.data() + cell.size() || !std::isfinite(value))
        Fail(column, QuotedCell(Cell(column), "is not a number"));
    return value;
}

template <>
bool CommandRow::ParseCell<bool>(std::string_view column) const {
    std::string_view cell = TrimAsciiSpace(Cell(column));
    if (cell.empty()) Fail(column, "required cell is empty");
    if (EqualsIgnoreAsciiCase(cell, "true")) return true;
    if (EqualsIgnoreAsciiCase(cell, "false")) return false;
    // No return is needed after this call because Fail is [[noreturn]].
    Fail(column, QuotedCell(Cell(column), "is not true or false"));
}

template <>
std::string CommandRow::ParseCell<std::string>(std::string_view column) const {
    // Not trimmed, unlike the numbers and booleans: spaces in the cell stay in the result.
    std::string_view cell = Cell(column);
    if (cell.empty()) Fail(column, "required cell is empty");
    return std::string(cell);
}

// "*Start" and "Start" give "Start"; "*", "**A" and "A B" give nullopt. The result is a view into
// the argument and lives no longer than its characters. The cast to unsigned char is needed
// because std::isspace is undefined for negative values, which bytes of non-ASCII text can be.
std::optional<std::string_view> CommandRow::LabelText(std::string_view text) {
    if (!text.empty() && text.front() == '*') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '*') return std::nullopt;
    return text;
}

std::string CommandRow::ParseLabel(std::string_view column) const {
    std::string_view cell = Cell(column);
    if (cell.empty()) Fail(column, "required label is empty");
    auto label = LabelText(cell);
    if (!label) Fail(column, QuotedCell(cell, "is not a label"));
    return std::string(*label);
}

std::string CommandRow::ParseLabelOptional(std::string_view column) const {
    // Only a cell with no characters counts as empty; a single space goes on to ParseLabel and
    // throws.
    if (IsEmpty(column)) return {};
    return ParseLabel(column);
}

}  // namespace scenario
