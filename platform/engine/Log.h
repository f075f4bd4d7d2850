#pragma once
// The developer log: information and error lines, nothing else.
//
//   engine::Log::Info("Load Avatar");
//   engine::Log::Error("Prefabs/Dialog: no Dialog component");
//
// Lines go to standard error, to the log file once a host sets one, and to every live
// LogCapture (tests and the driver transcript read those). Main thread only: work on other
// threads posts to the main-thread queue before it logs.
//
// A line that repeats the one before (same level, same text) is held off standard error and
// the file: when a different line comes, or at Flush, one line "<text> (repeated N more
// times)" says how often it came again. Captures still get every line.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Writes the count of a held repeat; the next line is written even if it is the same.
    static void Flush();
    // Appends to this file from now on; an empty path closes it.
    static void SetFile(const std::filesystem::path& path);
    static void SetStderr(bool on);

private:
    // Whether some capture keeps lines off standard error.
    static bool Quiet();
};

// Collects every line logged while it lives. Captures nest; the innermost quiet capture
// keeps lines off standard error so test output stays readable.
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    std::vector<std::string> Errors() const;
    size_t ErrorCount() const;
    // True when some line contains `part`.
    bool Contains(std::string_view part) const;
    void Clear() { lines_.clear(); }

    // Called for each line as it is logged, after it is stored.
    void OnLine(std::function<void(const LogLine&)> listener) { listener_ = std::move(listener); }

private:
    friend class Log;
    bool quiet_;
    std::vector<LogLine> lines_;
    std::function<void(const LogLine&)> listener_;
};

}  // namespace engine
