#pragma once
// Something the transcript looks at once a frame to report what the player would see (a
// dialog class of the game reports its dialogs opening and closing). Register a factory with
// Transcript::AddWatcher; each transcript makes its own watcher, so state is per run.
//
//   class ShopDialogWatcher : public app::TranscriptWatcher {
//       void Poll(engine::World& world, app::Transcript& out) override { ... out.Write(...); }
//   };
//   app::Transcript::AddWatcher([] { return std::make_unique<ShopDialogWatcher>(); });
//
// Poll runs after each frame and after each restart's first frame; the World may be a new
// one after a restart, so hold what you found by engine::Handle and never by raw pointer.
namespace engine {
class World;
}

namespace app {

class Transcript;

class TranscriptWatcher {
public:
    virtual ~TranscriptWatcher() = default;
    virtual void Poll(engine::World& world, Transcript& out) = 0;
};

}  // namespace app
