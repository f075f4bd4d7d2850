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
//   graphics.FadeOutAllCharacters(0.2f);
//
// Groups are the layers of one type (Bg, Character, Sprite); a group's default layer is the
// one of the lowest order. The background is the object kBackgroundObjectName on its layer.
// Drawing a name that is already on the layer with another picture fades the old object
// out while the new one fades in; with the same picture it keeps the object. While the
// skip query answers true every fade time is 0 and fades under way finish at once.
//
// Pictures: textures given to SetTexture first, then the picture loader (LocalPictures
// decodes below a folder; AssetPictures goes through the AssetFileManager, so a remote
// picture shows once it has loaded). An object whose picture is missing or still loading
// keeps its Image disabled rather than showing a plain rectangle. Completions hold handles,
// so an object destroyed before its picture arrives is simply skipped.
//
// Rebuilding keeps the layers whose names remain (with what is drawn on them), adds the new
// ones, removes the rest and puts them in order again. Not supported: nested layers,
// cross-fading two pictures inside one object, animated pictures.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Texture.h"
#include "platform/scenario/SettingSheets.h"

namespace scenario {

class AssetFileManager;

// What to draw: a picture below the asset root and how long it takes to fade in.
struct GraphicDraw {
    std::string fileName;
    float fadeTime = 0.2f;
};

class GraphicManager : public engine::Component {
public:
    static constexpr std::string_view kBackgroundObjectName = "BG";

    using TexturePtr = std::shared_ptr<const engine::Texture>;
    // Calls `done` with the texture (null on failure), now or later on the main thread.
    using PictureLoader =
        std::function<void(const std::string& fileName, std::function<void(TexturePtr)> done)>;

    // Decodes `folder`/fileName (PNG or JPEG) once per file; a failure is one error line and
    // stays a failure for the loader's life.
    static PictureLoader LocalPictures(std::filesystem::path folder);
    // Loads `assetRoot`/fileName through `files`, which must outlive every load started.
    static PictureLoader AssetPictures(AssetFileManager& files, std::string assetRoot);

    void SetPictureLoader(PictureLoader loader) { loader_ = std::move(loader); }
    // A picture known without loading (generated art, headless runs).
    void SetTexture(const std::string& fileName, TexturePtr texture);
    // Starts loading a picture so that a later Draw shows it at once; the texture is kept.
    void Preload(const std::string& fileName);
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
    // Front-most layer first; objects on their way out are not found.
    engine::SceneObject* Find(std::string_view objectName) const;
    engine::SceneObject* FindInGroup(LayerType type, std::string_view objectName) const;
    // Fades out and removes every object of that name; false when there was none.
    bool Remove(std::string_view objectName, float fadeTime);
    bool RemoveFromGroup(LayerType type, std::string_view objectName, float fadeTime);
    void FadeOutAllCharacters(float fadeTime);
    // Every drawn object gone at once, event mode off; the layers stay.
    void Clear();

    // Event pictures (set by the event background command) replace the scene; the game
    // reads the mode, the manager draws the same either way.
    bool IsEventMode() const { return eventMode_; }
    void SetEventMode(bool on) { eventMode_ = on; }

protected:
    void Update() override;

private:
    struct Drawn {
        std::string name;
        std::string fileName;
        engine::Handle<engine::SceneObject> object;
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
    const LayerEntry* FindLayer(std::string_view name) const;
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
    PictureLoader loader_;
    std::function<bool()> isSkipping_;
    bool eventMode_ = false;
};

}  // namespace scenario
