#pragma once
// Frames for tests whose work runs in real time (loader and download threads, a server) while
// the virtual clock runs ahead: step, sleep a millisecond, until `done` or a real-time limit.
//
//   ASSERT_TRUE(test::StepUntilReal(world, [&] { return files.PendingCount() == 0; }));
#include <chrono>
#include <functional>
#include <thread>

namespace test {

// `frames` is anything with Step(): a World, a VirtualHost. False if `done` never held.
template <typename Frames>
bool StepUntilReal(Frames& frames, const std::function<bool()>& done, double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        frames.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace test
