#pragma once
// Built-in resources: templates, pictures and animator controllers in one folder, by path. The
// resource "Prefabs/Dialog" is the file <root>/Prefabs/Dialog.json; the picture "Bg/Room" is
// <root>/Bg/Room.png (or .jpg, .jpeg).
//
//   engine::Resources resources(dataDir / "templates", world);  // world's resources now
//   auto dialog = resources.Load("Prefabs/Dialog");            // now; null on failure
//   resources.LoadAsync("Prefabs/Dialog")
//       .Subscribe([this](const std::shared_ptr<const engine::Template>& t) {
//           if (t) t->Instantiate(GetWorld(), &Owner());
//       })
//       .AddTo(*this);
//
// Everything is cached by path, failures included: a broken file gives one error line for
// the whole run and loads as null from then on. LoadAsync reads and parses on a loader
// thread and delivers once, then completes, always from the main-thread queue (frame
// step 2 of a later frame; never during LoadAsync or Subscribe), null on failure. Loads of
// the same path share one read. Paths that leave the folder are refused with an error line.
//
// Main thread only, except that the loader thread reads the registry: register component
// types before the first load. A Resources is its World's while it lives (installed in the
// World's context; the one before comes back after), and Current() is the current World's.
// The World and registry must outlive this object; destroying it while loads are in flight
// delivers null to their subscribers. Not supported: unloading, reloading a changed file,
// pictures other than PNG and JPEG.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Template.h"
#include "platform/engine/Texture.h"
#include "platform/engine/WorldContext.h"
#include "platform/rx/FrameScheduler.h"
#include "platform/rx/Observable.h"

namespace engine {

class AnimatorController;
class World;

class Resources {
public:
    using TemplatePtr = std::shared_ptr<const Template>;

    Resources(std::filesystem::path root, World& world,
              const ComponentRegistry& registry = ComponentRegistry::Global());
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The current World's, or null.
    static Resources* Current();
    // Unique for each Resources made in this process (never reused, unlike an address): a
    // cache of something loaded keys on it, so a new run (a new game session, a test) loads
    // afresh.
    uint64_t Serial() const { return serial_; }

    const std::filesystem::path& Root() const;

    TemplatePtr Load(std::string_view path);
    // Drops what was loaded (failures too) and takes a new Serial(), so the next loads read
    // the files again and caches keyed on the serial refill: the files changed on disk.
    // Loads in flight still deliver what they read.
    void Forget();
    // Asynchronous loads not yet delivered (a headless host paces its frames by them).
    size_t PendingLoads() const;
    rx::Observable<TemplatePtr> LoadAsync(std::string_view path);

    std::shared_ptr<const Texture> LoadTexture(std::string_view path);
    // <root>/<path>.json as an animator controller, cached like the rest; null on failure.
    std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view path);

private:
    struct Shared;
    struct Loader;

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Loader> loader_;
    uint64_t serial_;
    std::unique_ptr<Installed<Resources>> installed_;
};

}  // namespace engine
