#pragma once
// The base of a character's eye blink: waits a random time, blinks, sometimes blinks a second
// time right after, and waits again. The derived class draws the blink itself (which pictures,
// how long the eyes stay shut) in CoEyeBlink and calls the completion it is given when it is
// done; not calling it ends the chain.
//
//   class Blink : public scenario::EyeBlinkScheduler {
//       engine::Routine CoEyeBlink(std::function<void()> onComplete) override {
//           eye->SetSprite(closed);
//           co_await engine::WaitForSeconds{0.05};
//           eye->SetSprite(open);
//           onComplete();
//       }
//   };
//   blink.StartWaiting();   // one chain; each call adds another
//
// Waits are drawn from the current World's engine::Random, uniform in [IntervalMin,
// IntervalMax]. After a blink, with chance DoubleBlinkChance a second blink follows
// DoubleBlinkInterval seconds later, whose completion always starts the next wait (never a
// third blink). Every wait and blink is a routine of the component, so StopAllRoutines (or
// destroying it) ends all chains. Start begins one chain; a derived class that overrides
// Start decides itself when blinking begins. Not supported: blinking in sync with speech.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace scenario {

class EyeBlinkScheduler : public engine::Component {
public:
    static constexpr double kDefaultIntervalMin = 2.0;
    static constexpr double kDefaultIntervalMax = 6.0;
    static constexpr double kDefaultDoubleBlinkChance = 0.2;
    static constexpr double kDefaultDoubleBlinkInterval = 0.01;

    double IntervalMin = kDefaultIntervalMin;
    double IntervalMax = kDefaultIntervalMax;
    double DoubleBlinkChance = kDefaultDoubleBlinkChance;
    double DoubleBlinkInterval = kDefaultDoubleBlinkInterval;

    // Starts one more wait-and-blink chain.
    void StartWaiting();

protected:
    void Start() override { StartWaiting(); }

    // One blink; calls `onComplete` to go on with the chain.
    virtual engine::Routine CoEyeBlink(std::function<void()> onComplete) = 0;

private:
    engine::Routine WaitThenBlink(double seconds, bool second);
    void AfterBlink();
};

}  // namespace scenario
