#pragma once
// Paces the desktop frame loop at a fixed rate on a monotonic clock: how long the frame
// that begins now lasted for the World, and how long to sleep before the next one.
//
//   app::FramePacer pacer(60.0);
//   double dt = pacer.BeginFrame(Seconds());   // World::RunFrame(dt)
//   ... render, present ...
//   Sleep(pacer.SleepBeforeNext(Seconds()));
//
// Deadlines follow each other by one period, so a frame that sleeps a little late does not
// slow the rate down; a loop that fell behind by more than a frame (a stall, a debugger)
// starts a new schedule instead of running a burst of frames to catch up. A frame's delta
// is capped (MaxDelta) so a stall does not fire every timer at once. Not supported: a
// variable rate, frame skipping.

namespace app {

class FramePacer {
public:
    static constexpr double MaxDelta = 0.25;

    explicit FramePacer(double fps = 60.0);

    double Period() const { return period_; }
    // The delta of the frame beginning at `now` (seconds): the time since the previous
    // frame began, one period for the first frame or after Restart.
    double BeginFrame(double now);
    // Seconds to wait from `now` until the next frame is due; 0 when it is due already.
    double SleepBeforeNext(double now) const;
    // After a pause: the time away is no frame's delta, and the schedule starts again.
    void Restart();

private:
    double period_;
    bool started_ = false;
    double lastBegin_ = 0.0;
    double nextDue_ = 0.0;
};

}  // namespace app
