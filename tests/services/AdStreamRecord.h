#pragma once
// What an advert's result stream delivered, for the ad client tests: values, completions, the
// failure texts, and whether the completion came on another thread than the subscriber's.
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "platform/rx/Observable.h"
#include "platform/rx/Subscription.h"
#include "platform/rx/Unit.h"
#include "platform/services/AdClient.h"

namespace services::test {

struct Seen {
    int values = 0;
    int completions = 0;
    std::vector<std::string> errors;
    bool offMain = false;
    bool Settled() const { return completions + static_cast<int>(errors.size()) > 0; }
};

inline rx::Subscription Record(const rx::Observable<rx::Unit>& stream, Seen& seen) {
    const std::thread::id mainThread = std::this_thread::get_id();
    return stream.Subscribe(
        [&seen] { ++seen.values; },
        [&seen](std::exception_ptr e) { seen.errors.push_back(AdError::TextOf(e)); },
        [&seen, mainThread] {
            ++seen.completions;
            seen.offMain |= std::this_thread::get_id() != mainThread;
        });
}

}  // namespace services::test
