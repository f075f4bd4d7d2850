#pragma once
// Error reporting shared by the rx classes.
#include <exception>
#include <string>
#include <string_view>

namespace rx::detail {

// The exception's what() on one line, or a fixed text for non-standard exceptions.
std::string ErrorText(std::exception_ptr error);
// One engine::Log::Error line: "rx: <context>: <error>".
void LogError(std::string_view context, std::exception_ptr error);
// The error a frame-bound operator delivers when no FrameScheduler is current.
std::exception_ptr NoSchedulerError(std::string_view source);
// A misuse that would corrupt memory: print the message (naming the fix) and abort.
[[noreturn]] void Abort(std::string_view message);

}  // namespace rx::detail
