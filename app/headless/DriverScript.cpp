#include "app/headless/DriverScript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {

namespace {

struct StepSyntax {
    std::string_view name;
    StepKind kind;
    int minWords;
    int maxWords;  // -1: any number
    std::string_view usage;
};

constexpr std::array<StepSyntax, 22> kSteps{{
    {"clock", StepKind::Clock, 1, 2, "clock YYYY-MM-DD HH:MM:SS"},
    {"wait", StepKind::Wait, 1, 1, "wait SECONDS"},
    {"frames", StepKind::Frames, 1, 1, "frames N"},
    {"pause", StepKind::Pause, 1, 1, "pause SECONDS"},
    {"restart", StepKind::Restart, 0, 1, "restart [SECONDS]"},
    {"tap", StepKind::Tap, 1, 1, "tap TEXT"},
    {"tap-path", StepKind::TapPath, 1, 1, "tap-path PATH"},
    {"type", StepKind::Type, 2, 2, "type NAME TEXT"},
    {"touch", StepKind::Touch, 0, 0, "touch"},
    {"ad", StepKind::Ad, 1, 2,
     "ad reward|earlyclose|offline|notloaded|failed, or ad interstitial shown|notloaded|failed"},
    {"start", StepKind::Start, 1, 1, "start LABEL"},
    {"jump", StepKind::Jump, 1, 1, "jump LABEL"},
    {"set", StepKind::Set, 2, 2, "set NAME VALUE"},
    {"expect", StepKind::Expect, 2, 2, "expect NAME VALUE"},
    {"expect-text", StepKind::ExpectText, 1, 1, "expect-text TEXT"},
    {"expect-no-text", StepKind::ExpectNoText, 1, 1, "expect-no-text TEXT"},
    {"expect-notification", StepKind::ExpectNotification, 2, 3,
     "expect-notification ID in MINUTES, or expect-notification ID none"},
    {"expect-event", StepKind::ExpectEvent, 1, -1, "expect-event NAME [KEY=VALUE ...]"},
    {"dump", StepKind::Dump, 0, 0, "dump"},
    {"screenshot", StepKind::Screenshot, 1, 1, "screenshot FILE.png"},
    {"expect-screenshot", StepKind::ExpectScreenshot, 1, 2, "expect-screenshot FILE.png [MEAN]"},
    {"echo", StepKind::Echo, 0, -1, "echo TEXT"},
}};

std::optional<double> ReadNumber(std::string_view word) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int64_t> ReadWhole(std::string_view word) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// "2026-12-23 09:00:05", each part of fixed width.
std::optional<engine::DateTime> ReadClock(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    auto part = [&](size_t at, size_t length) -> std::optional<int64_t> {
        std::string_view digits = text.substr(at, length);
        for (char c : digits)
            if (c < '0' || c > '9') return std::nullopt;
        return ReadWhole(digits);
    };
    auto y = part(0, 4), mo = part(5, 2), d = part(8, 2), h = part(11, 2), mi = part(14, 2),
         s = part(17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    return engine::DateTime::TryFromParts(static_cast<int>(*y), static_cast<int>(*mo),
                                          static_cast<int>(*d), static_cast<int>(*h),
                                          static_cast<int>(*mi), static_cast<int>(*s));
}

// Fills the step's typed fields from its words; the message on failure.
std::optional<std::string> Check(DriverStep& step, const StepSyntax& syntax) {
    const std::vector<std::string>& w = step.words;
    auto seconds = [&](std::string_view word) -> std::optional<std::string> {
        std::optional<double> value = ReadNumber(word);
        if (!value || *value < 0)
            return "'" + std::string(word) + "' is not a number of seconds (0 or more)";
        step.seconds = *value;
        return std::nullopt;
    };
    switch (step.kind) {
        case StepKind::Clock: {
            std::string text = w.size() == 2 ? w[0] + " " + w[1] : w[0];
            std::optional<engine::DateTime> time = ReadClock(text);
            if (!time) return "'" + text + "' is not a time; usage: " + std::string(syntax.usage);
            step.time = *time;
            return std::nullopt;
        }
        case StepKind::Wait:
        case StepKind::Pause:
            return seconds(w[0]);
        case StepKind::Restart:
            return w.empty() ? std::nullopt : seconds(w[0]);
        case StepKind::Frames: {
            std::optional<int64_t> n = ReadWhole(w[0]);
            if (!n || *n < 0) return "'" + w[0] + "' is not a number of frames (0 or more)";
            step.count = *n;
            return std::nullopt;
        }
        case StepKind::Ad: {
            bool interstitial = w.size() == 2;
            if (interstitial && w[0] != "interstitial")
                return "'" + w[0] + "' is not an advert kind; usage: " + std::string(syntax.usage);
            step.adKind =
                interstitial ? services::AdKind::Interstitial : services::AdKind::Rewarded;
            std::optional<services::AdOutcome> outcome =
                services::ScriptedAdOutcomes::Parse(w.back());
            if (!outcome || !services::ScriptedAdOutcomes::Allowed(step.adKind, *outcome))
                return "'" + w.back() + "' is not an outcome of a" +
                       (interstitial ? "n interstitial" : " rewarded") +
                       " advert; usage: " + std::string(syntax.usage);
            step.adOutcome = *outcome;
            return std::nullopt;
        }
        case StepKind::ExpectNotification: {
            std::optional<int64_t> id = ReadWhole(w[0]);
            if (!id || *id < INT32_MIN || *id > INT32_MAX)
                return "'" + w[0] + "' is not a notification id";
            step.count = *id;
            if (w.size() == 2 && w[1] == "none") {
                step.none = true;
                return std::nullopt;
            }
            std::optional<double> minutes = w.size() == 3 ? ReadNumber(w[2]) : std::nullopt;
            if (w.size() != 3 || w[1] != "in" || !minutes)
                return "usage: " + std::string(syntax.usage);
            step.seconds = *minutes;
            return std::nullopt;
        }
        case StepKind::ExpectEvent:
            for (size_t i = 1; i < w.size(); ++i) {
                size_t eq = w[i].find('=');
                if (eq == std::string::npos || eq == 0) return "'" + w[i] + "' is not KEY=VALUE";
                step.parameters[w[i].substr(0, eq)] = w[i].substr(eq + 1);
            }
            return std::nullopt;
        case StepKind::Screenshot:
        case StepKind::ExpectScreenshot:
            if (w[0].size() < 5 || w[0].substr(w[0].size() - 4) != ".png")
                return "'" + w[0] + "' is not a .png file name";
            if (w.size() == 2) {
                std::optional<double> mean = ReadNumber(w[1]);
                if (!mean || *mean < 0 || *mean > 255)
                    return "'" + w[1] + "' is not a mean difference (0 to 255); usage: " +
                           std::string(syntax.usage);
                step.tolerance = *mean;
            }
            return std::nullopt;
        case StepKind::Echo: {
            std::string text;
            for (const std::string& word : w) text += (text.empty() ? "" : " ") + word;
            step.words = {text};
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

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
        if (words.empty()) continue;
        const StepSyntax* syntax = nullptr;
        for (const StepSyntax& s : kSteps)
            if (s.name == words[0]) syntax = &s;
        const DriverStepDefinition* added = syntax || !extra ? nullptr : extra->Find(words[0]);
        if (!syntax && !added) return fail("unknown step '" + words[0] + "'");
        DriverStep step;
        step.kind = syntax ? syntax->kind : StepKind::Extension;
        step.extension = added;
        step.line = lineNumber;
        step.source = std::string(line);
        while (!step.source.empty() && (step.source.back() == '\r' || step.source.back() == ' '))
            step.source.pop_back();
        step.words.assign(words.begin() + 1, words.end());
        int n = static_cast<int>(step.words.size());
        int minWords = syntax ? syntax->minWords : added->minWords;
        int maxWords = syntax ? syntax->maxWords : added->maxWords;
        if (n < minWords || (maxWords >= 0 && n > maxWords))
            return fail("wrong number of values; usage: " +
                        (syntax ? std::string(syntax->usage) : added->usage));
        if (syntax) {
            if (std::optional<std::string> problem = Check(step, *syntax)) return fail(*problem);
        } else if (added->check) {
            if (std::optional<std::string> problem = added->check(step.words))
                return fail(*problem + "; usage: " + added->usage);
        }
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
    return Parse(text.str(), file.string(), error, extra);
}

std::filesystem::path DriverScript::Folder() const {
    return std::filesystem::path(name_).parent_path();
}

std::string DriverScript::Where(const DriverStep& step) const {
    return name_ + ":" + std::to_string(step.line);
}

}  // namespace app
