#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace engine {
namespace {

struct LogState {
    bool toStderr = true;
    std::ofstream file;
    std::vector<LogCapture*> captures;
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
    const char* tag = level == LogLevel::Error ? "[error] " : "[info] ";
    bool quiet = std::any_of(s.captures.begin(), s.captures.end(),
                             [](const LogCapture* c) { return c->quiet_; });
    if (s.toStderr && !quiet) {
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
    if (s.file.is_open()) {
        s.file << tag << text << '\n';
        s.file.flush();
    }
    // A listener may log too; iterate over a copy of the capture list.
    std::vector<LogCapture*> captures = s.captures;
    for (LogCapture* c : captures) {
        c->lines_.push_back(LogLine{level, std::string(text)});
        if (c->listener_) c->listener_(c->lines_.back());
    }
}

void Log::SetFile(const std::filesystem::path& path) {
    LogState& s = State();
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

void Log::SetStderr(bool on) {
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
