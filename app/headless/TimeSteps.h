#pragma once
// The driver steps of time:
//
//   clock YYYY-MM-DD HH:MM:SS   sets the wall clock (no frame runs)
//   wait SECONDS                runs frames for that long (wait 0.5 is 30 frames)
//   frames N                    runs N frames
//   pause SECONDS               the app in the background for that long: the pause hooks
//                               run, the wall clock moves on, no frame runs
//   restart [SECONDS]           the app ends as the process would and starts again on the
//                               same save folder, the wall clock SECONDS later
//
// Not supported: running time backwards, real time.
namespace app {

class DriverStepRegistry;

class TimeSteps {
public:
    static void Register(DriverStepRegistry& registry);
};

}  // namespace app
