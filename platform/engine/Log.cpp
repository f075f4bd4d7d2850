#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace engine {
namespace {

// The line last written to standard error and the file, and how often it came again since.
struct HeldRepeat {
    LogLevel level = LogLevel::Info;
    std::string text;
    bool any = false;
    bool quiet = false;  // kept off standard error when written: so is its count
    uint64_t repeats = 0;
};

struct LogState {
    bool toStderr = true;
    std::ofstream file;
    std::vector<LogCapture*> captures;
    HeldRepeat last;

    ~LogState() { WriteRepeats(); }

    void ToSinks(LogLevel level, std::string_view text, bool quiet) {
        const char* tag = level == LogLevel::Error ? "[error] " : "[info] ";
        if (toStderr && !quiet)
            std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
        if (file.is_open()) {
            file << tag << text << '\n';
            file.flush();
        }
    }
    void WriteRepeats() {
        if (last.repeats == 0) return;
        ToSinks(last.level,
                last.text + " (repeated " + std::to_string(last.repeats) +
                    (last.repeats == 1 ? " more time)" : " more times)"),
                last.quiet);
        last.repeats = 0;
    }
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // A story looping without a wait can log one line thousands of times a frame: the
    // console and the file get it once, then a count.
    const bool quiet = Quiet();
    if (s.last.any && s.last.level == level && s.last.quiet == quiet && s.last.text == text) {
        ++s.last.repeats;
    } else {
        s.WriteRepeats();
        s.last.quiet = quiet;
        s.ToSinks(level, text, quiet);
        s.last.level = level;
        s.last.text.assign(text);
        s.last.any = true;
    }
    // A listener may log too; iterate over a copy of the capture list.
    std::vector<LogCapture*> captures = s.captures;
    for (LogCapture* c : captures) {
        c->lines_.push_back(LogLine{level, std::string(text)});
        if (c->listener_) c->listener_(c->lines_.back());
    }
}

bool Log::Quiet() {
    const std::vector<LogCapture*>& captures = State().captures;
    return std::any_of(captures.begin(), captures.end(),
                       [](const LogCapture* c) { return c->quiet_; });
}

void Log::Flush() {
    LogState& s = State();
    s.WriteRepeats();
    s.last.any = false;
}

void Log::SetFile(const std::filesystem::path& path) {
    LogState& s = State();
    Flush();
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

void Log::SetStderr(bool on) {
    Flush();
    State().toStderr = on;
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& v = State().captures;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

size_t LogCapture::ErrorCount() const {
    return static_cast<size_t>(std::count_if(
        lines_.begin(), lines_.end(), [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

bool LogCapture::Contains(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

}  // namespace engine
