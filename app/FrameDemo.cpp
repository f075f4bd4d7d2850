/*
 * Puts one component into a fresh world, steps it the given number of frames and prints what its
 * two timers did. One timer is an rx interval that raises a counter, whose changes are printed
 * with the time; the other is a coroutine that counts its waits.
 */
#include "app/FrameDemo.h"

#include <cstdio>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Time.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Sources.h"

namespace app {
namespace {

// A stamina-like counter that refills once a second and a routine that blinks.
class DemoHeart : public engine::Component {
public:
    rx::ReactiveProperty<int> stamina{3};
    int blinks = 0;

protected:
    void Start() override {
        rx::Interval(1.0)
            .Subscribe([this](int64_t) {
                // From 3, three ticks bring it to 6; later ticks set nothing.
                if (stamina.Value() < 6) stamina.SetValue(stamina.Value() + 1);
            })
            .AddTo(*this);
        stamina
            .Subscribe([](int v) {
                std::printf("[%s] stamina %d/6\n", engine::Time::Now().ToString().c_str(), v);
            })
            .AddTo(*this);
        StartRoutine(Blink());
    }

private:
    engine::Routine Blink() {
        for (;;) {
            // The loop has no exit, so this wait is what hands control back to the frame; without
            // it the resuming call would never return.
            co_await engine::WaitForSeconds{0.5};
            ++blinks;
        }
    }
};

}  // namespace

int RunFrameDemo(int frames) {
    engine::VirtualHost host(engine::Time::Now());
    engine::World& world = host.GetWorld();
    auto& heart = world.CreateObject("Heart").AddComponent<DemoHeart>();
    std::printf("headless demo: %d frames at 60 per second on the virtual clock\n", frames);
    host.Step(frames);
    std::printf("[%s] %lld frames, %.2f s on the frame clock, %d blinks\n",
                engine::Time::Now().ToString().c_str(), static_cast<long long>(world.Clock().frame),
                world.Clock().seconds, heart.blinks);
    return 0;
}

}  // namespace app
