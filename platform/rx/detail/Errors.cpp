/*
 * Turns exceptions into log text, builds the error for a missing scheduler, and ends the process
 * on misuse.
 */
#include "platform/rx/detail/Errors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/engine/Log.h"

namespace rx::detail {

std::string ErrorText(std::exception_ptr error) {
    std::string text = "unknown error";
    // Rethrowing a null exception_ptr is undefined behaviour, so null is answered first.
    if (!error) return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "non-standard exception";
    }
    // Keeps a multi-line what() on one log line: "a\nb" becomes "a b".
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

void LogError(std::string_view context, std::exception_ptr error) {
    std::string line = "rx: ";
    line += context;
    line += ": ";
    line += ErrorText(error);
    engine::Log::Error(line);
}

std::exception_ptr NoSchedulerError(std::string_view source) {
    std::string text(source);
    text +=
        ": no FrameScheduler on this thread; subscribe while a World is current (or a "
        "test's rx::FrameContext::Scope is open)";
    return std::make_exception_ptr(std::logic_error(text));
}

void Abort(std::string_view message) {
    // The length is passed because a string_view need not end in a null character.
    std::fprintf(stderr, "rx: %.*s\n", static_cast<int>(message.size()), message.data());
    // abort() need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

}  // namespace rx::detail
