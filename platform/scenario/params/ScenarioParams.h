#pragma once
// The scenario engine's parameter store: typed values by name, declared by the parameter
// sheet, each in the per-save file ("Default") or the system-wide file ("System"), and
// the tables of the table sheets ("CostumeTbl{}"), whose cells are addressed as parameters
// named "CostumeTbl[key].Column".
//
//   params.GetInt("Money");                       // std::nullopt when undeclared or not an int
//   params.Set("Money", ParamValue(1200));        // false (one error line) when refused
//   params.Set("CostumeTbl[Cloth01].IsReleased", ParamValue(true));
//   auto bytes = params.Write(ParamFile::Default); // the per-save part, for a save record
//
// A write to an undeclared name, to a missing table row or column, or of a value of another
// type than declared is refused with one error line naming the name; nothing changes.
// Integer and float are not converted into each other. Reads of a name never allocate.
// Not supported: adding table rows at run time, rows a chapter adds to a table that exists.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/params/ParamTable.h"
#include "platform/scenario/params/ParamValue.h"

namespace scenario {

enum class ParamFile { Default, System };

struct ParamDeclaration {
    std::string name;
    ParamValue defaultValue;  // its type is the parameter's type
    ParamFile file = ParamFile::Default;
};

class ScenarioParams {
public:
    ScenarioParams();
    ~ScenarioParams();
    ScenarioParams(ScenarioParams&&) noexcept;
    ScenarioParams& operator=(ScenarioParams&&) noexcept;

    // Set-up from the authored sheets (the loader calls these before the game starts).
    // False with an error text when the name is declared twice or malformed: names are
    // letters (UTF-8 ones included), digits and '_', not starting with a digit and not one
    // of the expression words true, false, and, or, not; so is a table's base name.
    // A name (or table cell) whose saved value a Read held starts at that value when its type
    // matches, else at its default.
    bool Declare(ParamDeclaration declaration, std::string& error);
    bool DeclareTable(ParamTable table, ParamFile file, std::string& error);
    // A chapter joining the story: what `more` declares and this store lacks is declared; a
    // parameter or table that exists keeps its value (a parameter declared again with another
    // type or file is an error in `errors`, and the first declaration stays).
    void JoinDeclarations(ScenarioParams&& more, std::vector<std::string>& errors);

    // The name rule above. NameCharLength gives the bytes of the name character at `at`
    // (ASCII letter, digit or '_', or a UTF-8 character other than CJK or full-width
    // punctuation), 0 when there is none there; the expression reader uses it too.
    static bool IsParameterName(std::string_view name);
    static size_t NameCharLength(std::string_view text, size_t at);

    bool Has(std::string_view name) const;  // a declared parameter or an existing cell
    std::optional<ParamType> TypeOf(std::string_view name) const;
    const ParamValue* Find(std::string_view name) const;
    std::optional<int32_t> GetInt(std::string_view name) const;
    std::optional<float> GetFloat(std::string_view name) const;
    std::optional<bool> GetBool(std::string_view name) const;
    std::optional<std::string> GetString(std::string_view name) const;

    bool Set(std::string_view name, const ParamValue& value);
    bool SetInt(std::string_view name, int32_t v) { return Set(name, ParamValue(v)); }
    bool SetFloat(std::string_view name, float v) { return Set(name, ParamValue(v)); }
    bool SetBool(std::string_view name, bool v) { return Set(name, ParamValue(v)); }
    bool SetString(std::string_view name, std::string_view v) { return Set(name, ParamValue(v)); }

    // Tables by their name with braces ("CostumeTbl{}"); null when there is none.
    const ParamTable* FindTable(std::string_view name) const;
    ParamTable* FindTable(std::string_view name);
    std::vector<std::string> TableNames() const;
    std::vector<std::string> ParameterNames() const;

    // The values of one file as bytes, and back. Write keeps of the tables only the cells
    // that differ from the sheet's value, so a table cell the bytes lack reads as the sheet
    // (of the run that reads them) has it: an edited sheet shows after a load, a cell the game
    // wrote stays. Read refuses (false, state unchanged) a buffer that is damaged or of an
    // unknown version; a saved value whose name is declared with another type or file is
    // skipped, declared parameters it lacks keep their present values.
    // Values of names not declared at all are held (a chapter not joined yet declares them
    // later, see JoinDeclarations) and written back by Write until then; the next Read or
    // ResetToDefaults of that file drops them.
    std::vector<uint8_t> Write(ParamFile file) const;
    bool Read(ParamFile file, const std::vector<uint8_t>& bytes, std::string& error);

    // Every parameter and table cell back to its declared default (one file, or both).
    void ResetToDefaults();
    void ResetToDefaults(ParamFile file);

    // Called after every successful Set (the driver transcript lists parameter writes), not
    // for Read or ResetToDefaults. One listener: a new one replaces it, an empty one clears.
    void OnWrite(std::function<void(std::string_view name, const ParamValue& value)> listener);

    // Names whose declaration the sheets hold but the loader refused (a bad type or value,
    // reported at the declaration): a parameter ("Courage"), a table ("TipsTbl{}") or a
    // table column ("TipsTbl{}.Text"). Checks of the rows that use one stay quiet, so the
    // fault is reported once. WasRefused also answers for a cell name ("TipsTbl[k].Text").
    void NoteRefused(std::string name);
    bool WasRefused(std::string_view name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace scenario
