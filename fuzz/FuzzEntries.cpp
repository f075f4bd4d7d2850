/*
 * Turns raw bytes into checks of the sheet reader, the command parser, the parameter store with
 * its expressions, and the save decoders. Each entry runs its body inside Guarded and returns
 * empty text when the checks hold, otherwise a sentence on what did not. The helpers judge results
 * by separate means: a second decoder, a rewrite that is read again, a C library call, or the
 * store's written bytes taken beforehand. Stores come from MakeParams within the entry call, so
 * nothing one input writes reaches the next.
 */
#include "fuzz/FuzzEntries.h"

#include <cstdlib>
#include <exception>
#include <span>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/scenario/commands/CommandEndScenario.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/params/Expression.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/saves/SaveEnvelope.h"
#include "platform/scenario/saves/SaveRecord.h"
#include "platform/scenario/saves/SystemSaveData.h"
#include "platform/scenario/sheets/CsvReader.h"
#include "platform/scenario/sheets/SettingSheets.h"

namespace fuzz {

namespace {

using namespace scenario;

// Appears in the error texts as the file name; CheckSheet and CommandParserEntry look for exactly
// this prefix, so reads of fuzzed text must pass the same name.
constexpr std::string_view kFile = "sheets/fuzz.csv";

std::string_view AsText(const uint8_t* data, size_t size) {
    return size == 0 ? std::string_view{}
                     : std::string_view(reinterpret_cast<const char*>(data), size);
}

// A plain reference decoder, deliberately unlike the reader's word-at-a-time one.
bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length; 0 marks a byte that cannot lead, such
        // as a continuation byte 0x80 to 0xBF, or 0xF8 and above.
        size_t n = c < 0x80             ? 1
                   : (c & 0xE0) == 0xC0 ? 2
                   : (c & 0xF0) == 0xE0 ? 3
                   : (c & 0xF8) == 0xF0 ? 4
                                        : 0;
        if (n == 0 || i + n > s.size()) return false;
        // For n of 2 to 4 the mask drops the length bits. The bytes E3 81 82 give n = 3 and 0xE3 &
        // 0x0F = 3, then (3 << 6) | 1 = 0xC1, then (0xC1 << 6) | 2 = 0x3042.
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Indexed by n: the smallest code point that needs that many bytes. C0 80 decodes to 0,
        // below 0x80, and is refused as overlong; surrogates and values past 0x10FFFF are refused
        // too.
        constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// Every cell quoted, so reading the text back must give the same header and cells.
std::string WriteCsv(const Sheet& sheet) {
    std::string out;
    auto row = [&](const std::vector<std::string>& cells) {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i) out += ',';
            out += '"';
            // A quote inside a cell is doubled, so the cell a"b is written "a""b"; commas and line
            // breaks need no escape within the quotes.
            for (char c : cells[i]) out += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += '"';
        }
        out += '\n';
    };
    row(sheet.Header());
    for (const SheetRow& r : sheet.Rows()) row(r.cells);
    return out;
}

// Accepts the file name, a colon, one or more digits, then a colon and a space. With the
// 15-character kFile, "sheets/fuzz.csv:12: bad" has its first colon at index 15, digits at 16 and
// 17, and ": " at 18.
bool IsErrorText(std::string_view error, std::string_view file) {
    if (error.substr(0, file.size()) != file || error.size() <= file.size() + 1 ||
        error[file.size()] != ':')
        return false;
    size_t i = file.size() + 1, digits = 0;
    while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i, ++digits;
    return digits > 0 && error.substr(i, 2) == ": ";
}

std::string CheckSheet(const Sheet& sheet, std::string_view text,
                       const std::vector<std::string>& errors) {
    // Counts lines with LF, CR LF and a lone CR each ending one: "a\r\nb\rc" gives 3. This is the
    // upper bound for row lines.
    int lines = 1;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    for (const std::string& e : errors)
        if (!IsErrorText(e, kFile)) return "error text without file:line: " + e;
    for (const std::string& cell : sheet.Header())
        if (!IsUtf8(cell) || cell.find('\r') != std::string::npos)
            return "header cell is not clean UTF-8";
    // Starting from 0 makes 1 the lowest line allowed, and the <= below also refuses two rows on
    // one line.
    int previous = 0;
    for (const SheetRow& row : sheet.Rows()) {
        if (row.line <= previous || row.line > lines)
            return "row line " + std::to_string(row.line) + " out of order or past line " +
                   std::to_string(lines);
        previous = row.line;
        // The empty test guards back(). Together they require the last cell of a row to hold text,
        // so a blank row must not be in the sheet.
        if (row.cells.empty() || row.cells.back().empty()) return "row keeps trailing empty cells";
        if (row.cells.size() > sheet.Header().size()) return "row wider than the header";
        for (const std::string& cell : row.cells) {
            if (cell.size() > CsvReader::kMaxFieldBytes) return "cell longer than the limit";
            if (!IsUtf8(cell)) return "cell with invalid UTF-8 at line " + std::to_string(row.line);
            if (cell.find('\r') != std::string::npos) return "cell keeps a CR";
        }
    }
    return {};
}

// The store the address and save targets run against: both files, both kinds of names.
ScenarioParams MakeParams() {
    // The entries cover the four value types between them, so a fuzzed name can reach each branch
    // of OtherValueOf. Built anew per call, the store starts each check from the same
    // declarations.
    ScenarioParams params;
    std::string error;
    params.Declare({"Money", ParamValue(100), ParamFile::Default}, error);
    params.Declare({"Rate", ParamValue(1.5f), ParamFile::Default}, error);
    params.Declare({"flag1", ParamValue(false), ParamFile::Default}, error);
    params.Declare({"名前", ParamValue("あかり"), ParamFile::System}, error);
    params.Declare({"Day", ParamValue(1), ParamFile::System}, error);
    ParamTable costume("CostumeTbl{}");
    (void)costume.AddRow("Cloth01", ParamRow{{"IsReleased", true}, {"Price", 0}});
    (void)costume.AddRow("Dress01", ParamRow{{"IsReleased", false}, {"Price", 1200}});
    params.DeclareTable(std::move(costume), ParamFile::Default, error);
    ParamTable tips("TipsTbl{}");
    (void)tips.AddRow("Stamina", ParamRow{{"Title", "スタミナ"}, {"Rate", 0.5f}});
    params.DeclareTable(std::move(tips), ParamFile::System, error);
    return params;
}

ParamValue OtherValueOf(ParamType type) {
    switch (type) {
        case ParamType::Int:
            return ParamValue(-7);
        case ParamType::Float:
            return ParamValue(2.25f);
        case ParamType::Bool:
            return ParamValue(true);
        case ParamType::String:
            break;
    }
    return ParamValue("ゆうと");
}

// Wants "column ", at least one digit, then ": ". For "column 12: x" the digits start at index 7
// and i stops at 9; i > 7 proves that a digit was there.
bool IsParseError(const std::string& error) {
    if (error.substr(0, 7) != "column ") return false;
    size_t i = 7;
    while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i;
    return i > 7 && error.substr(i, 2) == ": ";
}

// A lone number ("12", "1.5") reads as the C library reads it, or is refused; never as
// another value.
std::string CheckNumberLiteral(std::string_view text, const ScenarioParams& params) {
    // With no dot, substr(0, npos) is the whole text, so "12" goes on as an integer. "1." and ".5"
    // have an empty side, which digits refuses; like other text that is no plain number, they
    // leave this check as passed.
    const size_t dot = text.find('.');
    auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const bool isFloat = dot != std::string_view::npos;
    if (!digits(text.substr(0, dot)) || (isFloat && !digits(text.substr(dot + 1)))) return {};
    std::string error;
    std::optional<Expression> e = Expression::Parse(text, error);
    if (!e) return {};
    std::optional<ParamValue> v = e->Evaluate(params, error);
    if (!v) return "a number literal does not evaluate: " + error;
    const std::string spelled(text);
    // A dot must give Float, no dot Int. The float is compared exactly with strtof's result, so a
    // literal rounded by another route, such as through double, can fail.
    if (isFloat
            ? !(v->Is(ParamType::Float) && v->AsFloat() == std::strtof(spelled.c_str(), nullptr))
            : !(v->Is(ParamType::Int) && v->AsInt() == std::strtoll(spelled.c_str(), nullptr, 10)))
        return "number " + spelled + " reads as " + v->ToString();
    return {};
}

template <class T>
std::string CheckRoundTrip(const SaveResult<T>& decoded, const char* what) {
    // Must hold first: the lines below dereference value on the strength of Ok().
    if (decoded.Ok() != decoded.value.has_value())
        return std::string(what) + ": status and value disagree";
    if (!decoded.Ok())
        return decoded.error.empty() ? std::string(what) + ": refused without a reason" : "";
    SaveResult<T> again = T::Decode(decoded.value->Encode());
    if (!again.Ok()) return std::string(what) + ": its own encoding is refused: " + again.error;
    // Encoding writes the latest version: an older record comes back upgraded, the rest equal.
    if (again.value->version != T::kLatestVersion)
        return std::string(what) + ": its own encoding is not of the latest version";
    again.value->version = decoded.value->version;
    if (!(*again.value == *decoded.value))
        return std::string(what) + ": encode and decode disagree";
    return {};
}

// Read into a fresh store: refused leaves both files as they were; accepted writes back as
// bytes that read again to the same.
std::string CheckParamsRead(ParamFile file, const std::vector<uint8_t>& bytes) {
    ScenarioParams params = MakeParams();
    // Both files are written out beforehand because the store is compared by its bytes: a refusal
    // must change neither, a success only the one named.
    const auto before = params.Write(ParamFile::Default),
               beforeSystem = params.Write(ParamFile::System);
    std::string error;
    if (!params.Read(file, bytes, error)) {
        if (error.empty()) return "parameter read refused without a reason";
        if (params.Write(ParamFile::Default) != before ||
            params.Write(ParamFile::System) != beforeSystem)
            return "a refused parameter read changed the store";
        return {};
    }
    const ParamFile other = file == ParamFile::Default ? ParamFile::System : ParamFile::Default;
    if (params.Write(other) != (file == ParamFile::Default ? beforeSystem : before))
        return "a parameter read changed the other file";
    // The baseline is what the store writes, not the input, so an accepted input may differ in
    // form from its rewrite. Reading the rewrite into a second store must lead to the same bytes.
    const auto written = params.Write(file);
    ScenarioParams fresh = MakeParams();
    if (!fresh.Read(file, written, error)) return "parameters written are refused: " + error;
    if (fresh.Write(file) != written) return "parameters do not read back as written";
    return {};
}

template <class F>
std::string Guarded(F&& body) {
    // The store and the decoders log refusals; keep them off standard error at fuzzing speed.
    engine::LogCapture quiet;
    try {
        return body();
    } catch (const std::exception& e) {
        return std::string("exception escaped: ") + e.what();
    }
}

}  // namespace

std::string CsvReaderEntry(const uint8_t* data, size_t size) {
    return Guarded([&]() -> std::string {
        const std::string_view text = AsText(data, size);
        std::vector<std::string> errors;
        const Sheet sheet = CsvReader::Read(text, std::string(kFile), errors);
        if (std::string broken = CheckSheet(sheet, text, errors); !broken.empty()) return broken;
        if (sheet.Header().empty()) return {};
        std::vector<std::string> again;
        const Sheet reread = CsvReader::Read(WriteCsv(sheet), std::string(kFile), again);
        if (reread.Header() != sheet.Header()) return "header changes when written and read again";
        // The counts must agree before the loop indexes both sheets with one i. Only cells are
        // compared, not row lines, since WriteCsv puts rows directly below each other and the
        // lines may shift.
        if (reread.Rows().size() != sheet.Rows().size())
            return "row count changes when written and read again";
        for (size_t i = 0; i < sheet.Rows().size(); ++i)
            if (reread.Rows()[i].cells != sheet.Rows()[i].cells)
                return "row " + std::to_string(i + 1) + " changes when written and read again";
        return {};
    });
}

std::string CommandParserEntry(const uint8_t* data, size_t size) {
    return Guarded([&]() -> std::string {
        static const std::string_view kSettings[] = {
            "Label,Pattern,FileName,DisplayName\nAkari,,Chara/Akari.png,あかり\nAkari,Smile,Chara/"
            "Akari_Smile.png,\n",
            "Name,Type,Order\nBg,Bg,0\nCharacter,Character,10\n",
            "Label,Pattern,FileName\nBgRoad,,Bg/Road.png\n",
        };
        std::vector<std::string> errors;
        SettingSheets settings;
        settings.ReadCharacters(CsvReader::Read(kSettings[0], "sheets/Character.csv", errors),
                                errors);
        settings.ReadLayers(CsvReader::Read(kSettings[1], "sheets/Layer.csv", errors), errors);
        settings.ReadFiles(CsvReader::Read(kSettings[2], "sheets/Texture.csv", errors), errors);
        if (!errors.empty()) return "the fixed setting sheets do not read: " + errors.front();

        // Inputs without the scenario header get it, so the fuzzer spends its time on rows.
        std::string text(AsText(data, size));
        // Searching backwards from position 0 tests only the start of the text, so an input
        // opening with "Command" keeps its own header, and other input gets the ten-column one.
        if (text.rfind("Command", 0) != 0)
            text = "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n" + text;
        const Sheet sheet = CsvReader::Read(text, std::string(kFile), errors);
        const ScenarioScript script = CommandParser(settings).Parse({&sheet});
        for (const std::string& e : script.Errors())
            if (!IsErrorText(e, kFile)) return "parser error without file:line: " + e;
        // The size test runs first, as Size() - 1 on an empty script would name no command.
        if (script.Size() == 0 ||
            !dynamic_cast<const CommandEndScenario*>(&script.At(script.Size() - 1)))
            return "the script does not end in the sheet's end";

        const ScenarioParams params = MakeParams();
        std::vector<std::string> problems;
        for (const auto& command : script.Commands()) {
            // An unknown label passes once the script has at least one error of whatever kind; the
            // error is not matched to the label. Empty labels are skipped.
            for (const std::string& label : command->JumpLabels())
                if (!label.empty() && !script.HasLabel(label) && script.Errors().empty())
                    return "unknown label '" + label + "' not reported";
            command->Lint(LintContext{params, settings}, problems);
        }
        for (const std::string& p : problems)
            if (!IsErrorText(p, kFile)) return "lint problem without file:line: " + p;
        return {};
    });
}

std::string CellAddressEntry(const uint8_t* data, size_t size) {
    return Guarded([&]() -> std::string {
        const std::string_view text = AsText(data, size);
        ScenarioParams params = MakeParams();
        const ParamValue* found = params.Find(text);
        if (params.Has(text) != (found != nullptr)) return "Has and Find disagree";
        if (params.TypeOf(text) != (found ? std::optional(found->Type()) : std::nullopt))
            return "TypeOf and Find disagree";
        if (params.GetInt(text).has_value() != (found && found->Is(ParamType::Int)) ||
            params.GetString(text).has_value() != (found && found->Is(ParamType::String)))
            return "typed reads and Find disagree";

        const auto before = params.Write(ParamFile::Default),
                   beforeSystem = params.Write(ParamFile::System);
        if (found) {
            // Int gets a Bool and the other types an Int, so the types never match. "Rate", a
            // Float, must therefore refuse 3: an Int is not widened.
            const ParamValue wrong = found->Is(ParamType::Int) ? ParamValue(true) : ParamValue(3);
            if (params.Set(text, wrong)) return "a value of another type was written";
            const ParamValue value = OtherValueOf(found->Type());
            if (!params.Set(text, value)) return "a write to a name that Find knows was refused";
            if (!params.Find(text) || !(*params.Find(text) == value))
                return "the value written does not read back";
        } else if (params.Set(text, ParamValue(1)) || params.Set(text, ParamValue("x"))) {
            return "a write to an unknown name succeeded";
        } else if (params.Write(ParamFile::Default) != before ||
                   params.Write(ParamFile::System) != beforeSystem) {
            return "a refused write changed the store";
        }

        std::string error;
        if (std::string broken = CheckNumberLiteral(text, params); !broken.empty()) return broken;
        for (auto parse :
             {&Expression::Parse, &Expression::ParseCondition, &Expression::ParseAssignments}) {
            // Cleared before each step so that text left by an earlier one cannot pass for the
            // reason of a later failure.
            error.clear();
            std::optional<Expression> e = parse(text, error);
            if (!e) {
                if (!IsParseError(error)) return "parse error without its column: " + error;
                continue;
            }
            error.clear();
            // Assignments are run with Execute on the same params; the other kinds are evaluated
            // for a value. Either may fail on fuzzed text, but not without error text.
            if (e->GetKind() == Expression::Kind::Assignments) {
                if (!e->Execute(params, error) && error.empty())
                    return "assignment failed without a reason";
            } else if (!e->Evaluate(params, error) && error.empty()) {
                return "evaluation failed without a reason";
            }
            error.clear();
            if (e->GetKind() == Expression::Kind::Condition &&
                !e->EvaluateCondition(params, error) && error.empty())
                return "condition failed without a reason";
        }
        return {};
    });
}

std::string SaveRecordEntry(const uint8_t* data, size_t size) {
    return Guarded([&]() -> std::string {
        const std::span<const uint8_t> raw(data, size);
        const std::vector<uint8_t> bytes(raw.begin(), raw.end());
        std::string broken;
        // Keeps the first finding; later checks still run but cannot overwrite it, so a report
        // names the earliest broken property.
        auto check = [&](std::string found) {
            if (broken.empty()) broken = std::move(found);
        };

        // Two forms of the input: as given, which must get past the envelope by itself, and sealed
        // as the payload of a record at the latest version.
        for (const std::vector<uint8_t>& record :
             {bytes, SaveEnvelope::Seal("NSAV", SaveRecord::kLatestVersion, raw)}) {
            SaveResult<SaveRecord> save = SaveRecord::Decode(record);
            check(CheckRoundTrip(save, "save record"));
            if (save.Ok()) check(CheckParamsRead(ParamFile::Default, save.value->params));
        }
        for (const std::vector<uint8_t>& record :
             {bytes, SaveEnvelope::Seal("NSYS", SystemSaveData::kLatestVersion, raw)}) {
            SaveResult<SystemSaveData> system = SystemSaveData::Decode(record);
            check(CheckRoundTrip(system, "system save data"));
            if (system.Ok()) check(CheckParamsRead(ParamFile::System, system.value->params));
        }

        check(CheckParamsRead(ParamFile::Default, bytes));
        // The same bytes with leading bytes and checksum made right (magic, version 1, the
        // file byte taken from the input), so the record decoder is reached.
        if (bytes.size() >= 7) {
            // Seven bytes are needed because index 6, the file byte, is read below. The first six
            // are overwritten; the rest of the input follows them.
            std::vector<uint8_t> framed = bytes;
            const uint8_t head[] = {'N', 'V', 'P', 'R', 1, 0};
            std::copy(std::begin(head), std::end(head), framed.begin());
            // Keeps the lowest bit, so 0 means Default and 1 System; an input byte of 0x37 becomes
            // 1.
            framed[6] &= 1;
            const uint32_t crc = SaveEnvelope::Crc32(framed);
            // The checksum covers the bytes before it and goes last, lowest byte first: 0x12345678
            // is appended as 78 56 34 12.
            for (int i = 0; i < 4; ++i) framed.push_back(static_cast<uint8_t>(crc >> (8 * i)));
            check(CheckParamsRead(framed[6] ? ParamFile::System : ParamFile::Default, framed));
        }
        return broken;
    });
}

const std::vector<Target>& Targets() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<Target> targets = {
        {"CsvReader", &CsvReaderEntry},
        {"CommandParser", &CommandParserEntry},
        {"CellAddress", &CellAddressEntry},
        {"SaveRecord", &SaveRecordEntry},
    };
    return targets;
}

}  // namespace fuzz
