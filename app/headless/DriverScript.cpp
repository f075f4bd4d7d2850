/*
 * Turns the text of a driver script into a list of checked steps, or stops at the first problem
 * and names its line. Load reads a file and hands the text to Parse, which cuts it into lines, has
 * SplitWords cut each line into words, and finds the step's definition, first among the built-in
 * steps and then in `extra`. The definition's word limits, `read` and `check` follow in that
 * order, and a step is stored once all have passed. Steps keep pointers into the registries, so
 * these have to outlive the script.
 */
#include "app/headless/DriverScript.h"

#include <fstream>
#include <sstream>

#include "platform/engine/NameSuggestion.h"

namespace app {

bool DriverScript::SplitWords(std::string_view line, std::vector<std::string>& words,
                              std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // `#` counts where a word would begin; inside an unquoted word it is an ordinary
        // character, so `a#b` stays one word.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // Before another character the backslash is kept as it stands. The size test
                // covers a backslash at the very end of the line.
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    q = line[i++];
                word += q;
            }
            if (!closed) {
                error = "a quoted value is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        // The word is stored even when empty, so `""` counts as a value.
        words.push_back(std::move(word));
    }
    return true;
}

std::optional<DriverScript> DriverScript::Parse(std::string_view text, std::string_view name,
                                                std::string* error,
                                                const DriverStepRegistry* extra) {
    DriverScript script;
    script.name_ = std::string(name);
    int lineNumber = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        auto fail = [&](const std::string& message) {
            if (error) *error = script.name_ + ":" + std::to_string(lineNumber) + ": " + message;
            return std::nullopt;
        };
        std::vector<std::string> words;
        std::string splitError;
        if (!SplitWords(line, words, splitError)) return fail(splitError);
        // Blank and comment lines were counted above, so the numbers in messages match the file.
        if (words.empty()) continue;
        // The language's own steps first: no registry takes one over.
        const DriverStepDefinition* definition = DriverStepRegistry::BuiltIn().Find(words[0]);
        const bool builtIn = definition != nullptr;
        if (!definition && extra) definition = extra->Find(words[0]);
        if (!definition) {
            std::vector<std::string_view> names = DriverStepRegistry::BuiltIn().Names();
            if (extra) {
                const std::vector<std::string_view> more = extra->Names();
                names.insert(names.end(), more.begin(), more.end());
            }
            return fail("unknown step '" + words[0] + "'" +
                        engine::NameSuggestion::Hint(words[0], names));
        }
        DriverStep step;
        // A step from `extra` is Extension whatever kind its definition names.
        step.kind = builtIn ? definition->kind : StepKind::Extension;
        step.extension = builtIn ? nullptr : definition;
        step.definition = definition;
        step.line = lineNumber;
        step.source = std::string(line);
        while (!step.source.empty() && (step.source.back() == '\r' || step.source.back() == ' '))
            step.source.pop_back();
        step.words.assign(words.begin() + 1, words.end());
        int n = static_cast<int>(step.words.size());
        // This has to come before `read` and `check`, which may index the first minWords words
        // without a test of their own.
        if (n < definition->minWords || (definition->maxWords >= 0 && n > definition->maxWords))
            return fail("wrong number of values; usage: " + definition->usage);
        if (definition->read)
            if (std::optional<std::string> problem = definition->read(step)) return fail(*problem);
        if (definition->check)
            if (std::optional<std::string> problem = definition->check(step.words))
                return fail(*problem + "; usage: " + definition->usage);
        script.steps_.push_back(std::move(step));
        if (end == text.size()) break;
    }
    return script;
}

std::optional<DriverScript> DriverScript::Load(const std::filesystem::path& file,
                                               std::string* error,
                                               const DriverStepRegistry* extra) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The path becomes the script's name, from which Folder() works out where relative paths
    // start. An empty file gives a script without steps.
    return Parse(text.str(), file.string(), error, extra);
}

// `tests/a.script` gives `tests`; a bare `a.script` gives an empty path, so paths joined to it
// stay relative to the working directory.
std::filesystem::path DriverScript::Folder() const {
    return std::filesystem::path(name_).parent_path();
}

std::string DriverScript::Where(const DriverStep& step) const {
    return name_ + ":" + std::to_string(step.line);
}

}  // namespace app
