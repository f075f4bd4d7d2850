#pragma once
// Runs the routines of one World: resumes waits at step 4 and step 8 of the frame and
// drops the routines of a component that stops them or is destroyed.
//
// A routine that stops itself (or whose owner is destroyed while it runs) is only marked;
// its coroutine frame is freed once it has suspended, never while it executes.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineId Start(Component& owner, Routine routine, double now, int64_t frame);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);

    // Step 4: resume routines waiting for the next frame or whose seconds are up.
    void ResumeFrameWaits(double now, int64_t frame);
    // Step 8: resume routines waiting for the end of the frame.
    void ResumeEndOfFrame(double now, int64_t frame);

    size_t Count() const;

private:
    friend void SuspendCurrentRoutine(std::coroutine_handle<>, RoutineWait, double);

    struct Entry {
        RoutineId id = 0;
        const Component* owner = nullptr;
        Routine routine;
        std::coroutine_handle<> resumePoint;
        RoutineWait wait = RoutineWait::None;
        double until = 0.0;
        int64_t waitFrame = 0;
        bool cancelled = false;
        bool running = false;
    };

    void Resume(Entry& entry, std::coroutine_handle<> point);
    void Prune();

    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
    double now_ = 0.0;
    int64_t frame_ = 0;
    Entry* current_ = nullptr;
    bool dirty_ = false;
    int passDepth_ = 0;
};

}  // namespace engine
