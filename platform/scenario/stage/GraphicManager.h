#pragma once
// The scenario's pictures on screen: one child object per layer of the layer setting, in
// the layers' order, and under each layer the objects the scenario drew by name, each an
// engine::Image under a CanvasGroup that fades it in (and out again when it goes).
//
//   auto& graphics = world.CreateObject("Graphics").AddComponent<scenario::GraphicManager>();
//   graphics.SetPictureLoader(scenario::GraphicManager::LocalPictures(dataFolder));
//   graphics.RebuildLayers(settings);
//   graphics.Draw("Bg", scenario::GraphicManager::kBackgroundObjectName,
//                 {"Texture/Bg/Cafe.png", 0.5f});          // fades in over half a second
//   graphics.DrawParticle("Sprite", "Sakura", "Particles/Sakura");
//   graphics.FadeOutAllCharacters(0.2f);
//   graphics.PreloadScript(engine.Script());                // after boot and each chapter
//
// Groups are the layers of one type (Bg, Character, Sprite); a group's default layer is the
// one of the lowest order. The background is the object kBackgroundObjectName on its layer.
// Drawing a name that is already on the layer with another picture fades the old object
// out while the new one fades in at the old one's place and scale; with the same picture it
// keeps the object. While the skip query answers true every fade time is 0 and fades under
// way finish at once.
//
// Pictures: textures given to SetTexture first, then the picture loader (LocalPictures
// decodes below a folder; AssetPictures goes through the AssetFileManager, so a remote
// picture shows once it has loaded). An object whose picture is still loading keeps its
// Image disabled rather than showing a plain rectangle; one whose picture the loader cannot
// give shows a placeholder texture without pixels (hosts draw it as a crossed box). Completions
// hold handles, so an object destroyed before its picture arrives is simply skipped. Preloading
// asks the loader's prefetch once per file (AssetPictures: into the disk cache, nothing held in
// memory; LocalPictures: a check that the file is there); a loader without one loads the
// picture and keeps the texture.
//
// Particles are copies of a template (through engine::Resources::Current()) named like the
// object; every ParticleEffect in the copy plays. Drawing the same name with the same
// template plays it again. Event pictures are announced on OnEventPictureShown so that the
// save data can mark them seen.
//
// Rebuilding keeps the layers whose names remain (with what is drawn on them), adds the new
// ones, removes the rest and puts them in order again. Not supported: nested layers,
// cross-fading two pictures inside one object, animated pictures, fading particles.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Texture.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/scenario/sheets/SettingSheets.h"

namespace scenario {

class AssetFileManager;
class ScenarioScript;

// What to draw: a picture below the asset root and how long it takes to fade in.
struct GraphicDraw {
    std::string fileName;
    float fadeTime = 0.2f;
};

class GraphicManager : public engine::Component {
public:
    static constexpr std::string_view kBackgroundObjectName = "BG";

    using TexturePtr = std::shared_ptr<const engine::Texture>;
    // Where pictures come from. `load` calls `done` with the texture (null on failure), now
    // or later on the main thread; `prefetch`, when set, makes a later load quick without
    // holding the picture in memory.
    struct PictureLoader {
        using Load =
            std::function<void(const std::string& fileName, std::function<void(TexturePtr)> done)>;
        using Prefetch = std::function<void(const std::string& fileName)>;

        PictureLoader() = default;
        // Implicit, so that a plain load function is a loader without a prefetch.
        template <typename F>
        requires std::is_constructible_v<Load, F> PictureLoader(F f) : load(std::move(f)) {}
        PictureLoader(Load l, Prefetch p) : load(std::move(l)), prefetch(std::move(p)) {}

        Load load;
        Prefetch prefetch;
    };

    // Decodes `folder`/fileName (PNG or JPEG) once per file; a failure is one error line and
    // stays a failure for the loader's life.
    static PictureLoader LocalPictures(std::filesystem::path folder);
    // Loads `assetRoot`/fileName through `files`, which must outlive every load started; a
    // load that fails for good (no load-error handler, a refused path) delivers null.
    static PictureLoader AssetPictures(AssetFileManager& files, std::string assetRoot);

    // What was preloaded through the previous loader is asked for again.
    void SetPictureLoader(PictureLoader loader) {
        loader_ = std::move(loader);
        preloaded_.clear();
    }
    // The picture as the story would draw it (a given texture, else through the loader);
    // `done` gets null when there is none. The gallery shows its stills this way.
    void LoadPicture(const std::string& fileName, std::function<void(TexturePtr)> done);
    // A picture known without loading (generated art, headless runs).
    void SetTexture(const std::string& fileName, TexturePtr texture);
    // Asks for a picture once so that a later Draw does not wait (see the header note).
    void Preload(const std::string& fileName);
    // Preloads the pictures and templates of every drawing command of the script; what was
    // asked for before is not asked again. Returns how many were newly asked for.
    size_t PreloadScript(const ScenarioScript& script);
    void SetSkipQuery(std::function<bool()> isSkipping) { isSkipping_ = std::move(isSkipping); }
    bool IsSkipping() const { return isSkipping_ && isSkipping_(); }
    // 0 while skipping, else `seconds` (negative counts as 0).
    float AdjustedFadeTime(float seconds) const;

    // Layers.
    void RebuildLayers(const SettingSheets& settings);
    engine::SceneObject* Layer(std::string_view name) const;
    // Back to front.
    std::vector<std::string> LayerNames() const;
    // The name of the group's default layer; empty when the group has no layer.
    std::string DefaultLayerName(LayerType type) const;

    // Drawing. Null, with an error line, when there is no such layer.
    engine::SceneObject* Draw(std::string_view layerName, std::string_view objectName,
                              const GraphicDraw& draw);
    // Into the group's default layer when `layerName` is empty.
    engine::SceneObject* DrawBackground(std::string_view layerName, const GraphicDraw& draw);
    // A copy of the template `templatePath` named `objectName`, its effects playing. Null,
    // with an error line, without such a layer or template.
    engine::SceneObject* DrawParticle(std::string_view layerName, std::string_view objectName,
                                      const std::string& templatePath);
    // Front-most layer first; objects on their way out are not found.
    engine::SceneObject* Find(std::string_view objectName) const;
    engine::SceneObject* FindInGroup(LayerType type, std::string_view objectName) const;
    // Fades out and removes every object of that name; false when there was none.
    bool Remove(std::string_view objectName, float fadeTime);
    bool RemoveFromGroup(LayerType type, std::string_view objectName, float fadeTime);
    void FadeOutAllCharacters(float fadeTime);
    // Every drawn object gone at once, event mode off; the layers stay.
    void Clear();

    // What is on show and stays (objects on their way out are left out), back to front: what
    // a save keeps of the stage.
    struct DrawnPicture {
        std::string layer;
        LayerType group = LayerType::Bg;
        std::string name;
        std::string fileName;  // the template path for a particle
        bool particle = false;
        engine::Vec2 position{0.0f, 0.0f};
        engine::Vec2 scale{1.0f, 1.0f};
    };
    std::vector<DrawnPicture> DrawnPictures() const;

    // Event pictures (set by the event background command) replace the scene; the game
    // reads the mode, the manager draws the same either way.
    bool IsEventMode() const { return eventMode_; }
    void SetEventMode(bool on) { eventMode_ = on; }
    // The event picture's file label, each time one is shown (also again).
    rx::Observable<std::string> OnEventPictureShown() const { return eventShown_.AsObservable(); }
    void AnnounceEventPicture(const std::string& label) { eventShown_.OnNext(label); }

protected:
    void Update() override;

private:
    struct Drawn {
        std::string name;
        std::string fileName;  // the template path for a particle
        engine::Handle<engine::SceneObject> object;
        bool particle = false;
    };
    struct LayerEntry {
        LayerSetting setting;
        engine::Handle<engine::SceneObject> object;
        std::vector<Drawn> drawn;
    };
    struct Fade {
        engine::Handle<engine::CanvasGroup> group;
        float from = 0, to = 1;
        float seconds = 0, elapsed = 0;
        bool destroyAtEnd = false;
    };

    LayerEntry* FindLayer(std::string_view name);
    // Where an object that another one replaces stood.
    struct Placement {
        bool replaced = false;
        engine::Vec2 position{0.0f, 0.0f};
        engine::Vec2 scale{1.0f, 1.0f};
        void ApplyTo(engine::SceneObject& object) const {
            if (!replaced) return;
            object.SetLocalPosition(position);
            object.SetLocalScale(scale);
        }
    };
    // The object already showing `fileName` under that name, else null after fading out the
    // one of that name (its place goes to `placement`).
    engine::SceneObject* Keep(LayerEntry& layer, std::string_view objectName,
                              const std::string& fileName, bool particle, float fadeTime,
                              Placement& placement);
    const LayerEntry* FindLayer(std::string_view name) const;
    static constexpr int kMissingPictureSide = 256;
    // A texture without pixels named after the file: the placeholder of a missing picture.
    static TexturePtr MissingPicture(const std::string& fileName);
    void ShowPicture(engine::SceneObject& object, const std::string& fileName);
    void StartFade(engine::SceneObject& object, float from, float to, float seconds,
                   bool destroyAtEnd);
    void FadeOutAndDestroy(Drawn& drawn, float fadeTime);
    bool RemoveWhere(const LayerType* type, std::string_view objectName, float fadeTime);
    // Applies a fade's alpha for `elapsed`; true when it has ended.
    bool Advance(Fade& fade);

    std::vector<LayerEntry> layers_;  // back to front
    std::vector<Fade> fades_;
    std::unordered_map<std::string, TexturePtr> textures_;
    std::unordered_map<std::string, bool> missingReported_;  // without a loader
    std::unordered_set<std::string> preloaded_;
    std::unordered_set<std::string> preloadedTemplates_;
    PictureLoader loader_;
    std::function<bool()> isSkipping_;
    bool eventMode_ = false;
    rx::Subject<std::string> eventShown_;
};

}  // namespace scenario
