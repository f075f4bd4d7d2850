/*
 * Gathers lines from several threads under one mutex and hands out either all of them or those not
 * yet taken.
 */
#include "app/serve/ServedRequestLog.h"

#include <iterator>

namespace app {

void ServedRequestLog::Add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

std::vector<std::string> ServedRequestLog::TakeNew() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> fresh(lines_.begin() + static_cast<std::ptrdiff_t>(taken_),
                                   lines_.end());
    taken_ = lines_.size();
    return fresh;
}

std::vector<std::string> ServedRequestLog::All() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

}  // namespace app
