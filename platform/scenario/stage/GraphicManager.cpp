/*
 * Turns draw and remove requests into scene objects, and carries their pictures and fades through
 * to the end. A draw looks up the layer, lets Keep reuse or retire the object of that name,
 * records the new one in the layer's `drawn` list, then starts its fade and asks for its picture,
 * which may arrive later. A removed object leaves `drawn` at once and lives on only through its
 * entry in `fades_`, which Update advances until the object is destroyed. Layers must be built by
 * RebuildLayers before anything can be drawn.
 */
#include "platform/scenario/stage/GraphicManager.h"

#include <algorithm>

#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/commands/CommandGraphic.h"
#include "platform/scenario/runtime/ScenarioScript.h"

namespace scenario {

// Both functions share one cache through a shared_ptr, so copies of the loader share it as well
// and it lives as long as the last of them.
GraphicManager::PictureLoader GraphicManager::LocalPictures(std::filesystem::path folder) {
    // Null entries are files known to fail: one error line for the loader's life.
    auto cache = std::make_shared<std::unordered_map<std::string, TexturePtr>>();
    auto load = [folder, cache](const std::string& fileName, std::function<void(TexturePtr)> done) {
        auto it = cache->find(fileName);
        if (it == cache->end()) {
            std::string error;
            TexturePtr texture =
                engine::ImageDecoder::DecodeFile(fileName, folder / fileName, error);
            if (!texture) engine::Log::Error("picture " + fileName + ": " + error);
            it = cache->emplace(fileName, std::move(texture)).first;
        }
        // A cached failure delivers null here like a fresh one, but without another error line.
        done(it->second);
    };
    // Decoding every picture at boot would hold them all in memory; finding a missing one
    // early is what helps.
    auto prefetch = [folder, cache](const std::string& fileName) {
        // An entry of either kind settles the matter: the picture is decoded already or its
        // failure has been logged.
        if (cache->contains(fileName)) return;
        // With the error code the check does not throw on a file system error; the file then
        // counts as not there.
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / fileName, ec)) return;
        engine::Log::Error("picture " + fileName + ": no such file in " + folder.string());
        // The null entry makes a later load of this file answer null straight from the cache, so
        // the one error line above is all that is logged.
        cache->emplace(fileName, nullptr);
    };
    return {std::move(load), std::move(prefetch)};
}

GraphicManager::PictureLoader GraphicManager::AssetPictures(AssetFileManager& files,
                                                            std::string assetRoot) {
    while (!assetRoot.empty() && assetRoot.back() == '/') assetRoot.pop_back();
    // `files` is captured by reference while the root is copied, so the loader depends on the
    // manager's lifetime but not on the string's.
    auto load = [&files, assetRoot](const std::string& fileName,
                                    std::function<void(TexturePtr)> done) {
        // With a load-error handler a failure is the handler's to retry, and the object stays
        // without a picture until then; without one the failure ends the wait.
        auto shared = std::make_shared<std::function<void(TexturePtr)>>(std::move(done));
        // The success and the failure callback both need `done`, so they share the one function
        // instead of each holding a copy.
        files.Load(
            files.File(assetRoot + "/" + fileName),
            [shared](AssetFile& file) { (*shared)(file.Texture()); },
            [shared](AssetFile&) { (*shared)(nullptr); });
    };
    auto prefetch = [&files, assetRoot](const std::string& fileName) {
        files.Prefetch(files.File(assetRoot + "/" + fileName));
    };
    return {std::move(load), std::move(prefetch)};
}

// A texture given here wins over the loader in LoadPicture and ShowPicture. A null one counts as
// given too: the object then shows the placeholder and the loader is not asked. Pictures already
// on screen do not change.
void GraphicManager::SetTexture(const std::string& fileName, TexturePtr texture) {
    textures_[fileName] = std::move(texture);
}

void GraphicManager::Preload(const std::string& fileName) {
    if (fileName.empty() || textures_.contains(fileName)) return;
    // Leaving before the name is recorded matters: without a loader nothing was asked for, so the
    // same name must still count as new once there is one.
    if (!loader_.prefetch && !loader_.load) return;
    if (!preloaded_.insert(fileName).second) return;
    if (loader_.prefetch) {
        loader_.prefetch(fileName);
        return;
    }
    if (!loader_.load) return;
    // The handle covers a manager destroyed before the picture arrives. emplace does not
    // overwrite, so a texture given through SetTexture in the meantime stays. A failed load stores
    // nothing, and a later Draw asks the loader again.
    loader_.load(fileName,
                 [self = engine::Handle<GraphicManager>(*this), fileName](TexturePtr texture) {
                     if (self && texture) self->textures_.emplace(fileName, std::move(texture));
                 });
}

size_t GraphicManager::PreloadScript(const ScenarioScript& script) {
    size_t asked = 0;
    engine::Resources* resources = engine::Resources::Current();
    for (const auto& command : script.Commands()) {
        const auto* graphic = dynamic_cast<const CommandGraphic*>(command.get());
        if (!graphic) continue;
        for (const std::string& picture : graphic->Pictures()) {
            // Preload returns nothing, so the growth of `preloaded_` tells whether it asked.
            // Commands drawing A.png, A.png and B.png, all new, add 1, 0 and 1.
            const size_t before = preloaded_.size();
            Preload(picture);
            asked += preloaded_.size() - before;
        }
        for (const std::string& path : graphic->Templates()) {
            // The order of the tests counts: without resources the path is not inserted, so a
            // later call can still ask for it.
            if (path.empty() || !resources || !preloadedTemplates_.insert(path).second) continue;
            ++asked;
            // Resources keeps what it has loaded; the draw then finds it there.
            resources->LoadAsync(path)
                .Subscribe([](const engine::Resources::TemplatePtr&) {})
                .AddTo(*this);
        }
    }
    return asked;
}

float GraphicManager::AdjustedFadeTime(float seconds) const {
    // Written as a negated comparison so that NaN gives 0 as well as zero and negative times do;
    // `seconds <= 0` would let NaN through.
    if (IsSkipping() || !(seconds > 0.0f)) return 0.0f;
    return seconds;
}

// Each wanted layer takes over its old entry or gets a new object, and whatever is then left in
// `layers_` is no longer wanted. With layers A and B and settings for B and C, B is moved across,
// C is created and A is destroyed.
void GraphicManager::RebuildLayers(const SettingSheets& settings) {
    std::vector<LayerSetting> wanted = settings.Layers();
    // The sort is stable, so layers of equal order keep the order of their rows in the setting.
    std::stable_sort(
        wanted.begin(), wanted.end(),
        [](const LayerSetting& a, const LayerSetting& b) { return a.order < b.order; });
    // A name authored twice keeps its first row, as the setting's lookups do.
    std::vector<LayerEntry> rebuilt;
    for (const LayerSetting& setting : wanted) {
        bool seen = std::any_of(rebuilt.begin(), rebuilt.end(), [&](const LayerEntry& e) {
            return e.setting.name == setting.name;
        });
        if (seen) continue;
        LayerEntry entry;
        // An entry whose object is gone does not match, so its name gets a fresh object and an
        // empty `drawn` list.
        auto old = std::find_if(layers_.begin(), layers_.end(), [&](const LayerEntry& e) {
            return e.setting.name == setting.name && e.object;
        });
        if (old != layers_.end()) {
            // Moving the whole entry brings the `drawn` list along, which is what keeps the
            // layer's pictures known. The emptied entry must then leave `layers_`, or the loop at
            // the end would go over it as a layer to remove.
            entry = std::move(*old);
            layers_.erase(old);
        } else {
            entry.object = &Owner().CreateChild(setting.name);
        }
        entry.setting = setting;
        engine::SceneObject& object = *entry.object;
        // Done for kept layers too, so a changed position or size in the setting reaches layers
        // that already exist.
        object.SetLocalPosition({setting.x, setting.y});
        object.SetSize({setting.width, setting.height});
        // Each layer in turn becomes the last sibling, so once the loop ends kept and new layers
        // stand in sorted order, whatever order they had before.
        object.SetAsLastSibling();
        rebuilt.push_back(std::move(entry));
    }
    for (LayerEntry& gone : layers_)
        if (auto* object = gone.object.Get()) GetWorld().Destroy(*object);
    layers_ = std::move(rebuilt);
}

// A layer whose object has been destroyed elsewhere counts as absent, so callers may use `object`
// without testing it again.
GraphicManager::LayerEntry* GraphicManager::FindLayer(std::string_view name) {
    for (LayerEntry& layer : layers_)
        if (layer.setting.name == name && layer.object) return &layer;
    return nullptr;
}

const GraphicManager::LayerEntry* GraphicManager::FindLayer(std::string_view name) const {
    // Casting const away lets both overloads share one search; the search changes nothing and the
    // result is const again.
    return const_cast<GraphicManager*>(this)->FindLayer(name);
}

engine::SceneObject* GraphicManager::Layer(std::string_view name) const {
    const LayerEntry* layer = FindLayer(name);
    return layer ? layer->object.Get() : nullptr;
}

std::vector<std::string> GraphicManager::LayerNames() const {
    std::vector<std::string> names;
    for (const LayerEntry& layer : layers_)
        if (layer.object) names.push_back(layer.setting.name);
    return names;
}

// `layers_` is sorted by ascending order, so the first match is the lowest: of two Bg layers with
// orders 5 and 1, the one with 1 is returned.
std::string GraphicManager::DefaultLayerName(LayerType type) const {
    for (const LayerEntry& layer : layers_)
        if (layer.setting.type == type && layer.object) return layer.setting.name;
    return {};
}

// Draw and DrawParticle both come through here before adding an entry, which keeps at most one
// live entry per name on a layer. A null result means the caller must create the object and apply
// `placement`, which stays unset when nothing was replaced.
engine::SceneObject* GraphicManager::Keep(LayerEntry& layer, std::string_view objectName,
                                          const std::string& fileName, bool particle,
                                          float fadeTime, Placement& placement) {
    auto same = std::find_if(layer.drawn.begin(), layer.drawn.end(),
                             [&](const Drawn& d) { return d.name == objectName && d.object; });
    if (same != layer.drawn.end()) {
        // Both must match: a picture and a template of the same path are still different things.
        // An object kept this way also keeps the fade it is in.
        if (same->fileName == fileName && same->particle == particle) return same->object.Get();
        // The place has to be read before the fade starts, because a fade time of 0 destroys the
        // object within the next call.
        placement = {true, same->object->LocalPosition(), same->object->LocalScale()};
        FadeOutAndDestroy(*same, same->particle ? 0.0f : fadeTime);
        // The entry goes now, though the object may still be fading, so that lookups by name find
        // the new object and not the old one.
        layer.drawn.erase(same);
    }
    std::erase_if(layer.drawn, [](const Drawn& d) { return !d.object; });
    return nullptr;
}

engine::SceneObject* GraphicManager::Draw(std::string_view layerName, std::string_view objectName,
                                          const GraphicDraw& draw) {
    LayerEntry* layer = FindLayer(layerName);
    if (!layer) {
        engine::Log::Error("graphic '" + std::string(objectName) + "': no layer '" +
                           std::string(layerName) + "' in the layer setting");
        return nullptr;
    }
    float fadeTime = AdjustedFadeTime(draw.fadeTime);
    Placement placement;
    if (engine::SceneObject* kept =
            Keep(*layer, objectName, draw.fileName, false, fadeTime, placement))
        return kept;

    engine::SceneObject& object = layer->object->CreateChild(std::string(objectName));
    placement.ApplyTo(object);
    // The Image stays disabled until ShowPicture has a texture for it. The CanvasGroup has to be
    // there before StartFade, which does nothing without one.
    auto& image = object.AddComponent<engine::Image>();
    image.SetRaycastTarget(false);
    image.SetEnabled(false);
    object.AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false);
    layer->drawn.push_back({std::string(objectName), draw.fileName, object});
    // The fade runs from the draw, not from the picture's arrival. With a fade of 0.5 s, a picture
    // that arrives after 0.3 s appears at alpha 0.6 and goes on from there.
    StartFade(object, 0.0f, 1.0f, fadeTime, false);
    ShowPicture(object, draw.fileName);
    return &object;
}

engine::SceneObject* GraphicManager::DrawParticle(std::string_view layerName,
                                                  std::string_view objectName,
                                                  const std::string& templatePath) {
    const std::string what = "particle '" + std::string(objectName) + "'";
    LayerEntry* layer = FindLayer(layerName);
    if (!layer) {
        engine::Log::Error(what + ": no layer '" + std::string(layerName) +
                           "' in the layer setting");
        return nullptr;
    }
    Placement placement;
    // Passing 0 as the fade time matches Keep, which takes particles off without a fade; only a
    // picture of the same name would otherwise have faded out.
    if (engine::SceneObject* kept = Keep(*layer, objectName, templatePath, true, 0.0f, placement)) {
        // The same template is already in place, so its effects are started again instead of
        // making a second copy.
        for (auto* effect : kept->GetComponentsInChildren<engine::ParticleEffect>())
            effect->Play(false);
        return kept;
    }
    engine::Resources* resources = engine::Resources::Current();
    if (!resources) {
        engine::Log::Error(what + ": no resources to load '" + templatePath + "' from");
        return nullptr;
    }
    engine::Resources::TemplatePtr found =
        templatePath.empty() ? nullptr : resources->Load(templatePath);
    if (!found) {
        engine::Log::Error(what + ": template '" + templatePath + "' does not load");
        return nullptr;
    }
    engine::SceneObject& object = found->Instantiate(GetWorld(), layer->object.Get());
    object.SetName(std::string(objectName));
    placement.ApplyTo(object);
    // So that taking it off goes the way every drawn object goes.
    if (!object.GetComponent<engine::CanvasGroup>())
        object.AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false);
    // The flag makes Keep tell this entry from a picture, and DrawnPictures passes it on so that
    // the path is read as a template's.
    layer->drawn.push_back({std::string(objectName), templatePath, object, true});
    for (auto* effect : object.GetComponentsInChildren<engine::ParticleEffect>())
        effect->Play(false);
    return &object;
}

engine::SceneObject* GraphicManager::DrawBackground(std::string_view layerName,
                                                    const GraphicDraw& draw) {
    // When the group has no layer the name stays empty and goes on to Draw, whose lookup deals
    // with it.
    std::string layer =
        layerName.empty() ? DefaultLayerName(LayerType::Bg) : std::string(layerName);
    return Draw(layer, kBackgroundObjectName, draw);
}

GraphicManager::TexturePtr GraphicManager::MissingPicture(const std::string& fileName) {
    return engine::Texture::Create(fileName, kMissingPictureSide, kMissingPictureSide);
}

// Unlike ShowPicture this gives the caller the plain null, with no placeholder and no error line
// of its own. `done` runs before the return when the texture was given or there is nothing to
// load; otherwise the loader decides when.
void GraphicManager::LoadPicture(const std::string& fileName,
                                 std::function<void(TexturePtr)> done) {
    if (auto it = textures_.find(fileName); it != textures_.end())
        done(it->second);
    else if (loader_.load && !fileName.empty())
        loader_.load(fileName, std::move(done));
    else
        done(nullptr);
}

void GraphicManager::ShowPicture(engine::SceneObject& object, const std::string& fileName) {
    engine::Handle<engine::SceneObject> target(object);
    engine::Handle<GraphicManager> self(*this);
    // This may run long after the draw, so it holds handles and looks the Image up anew. Either
    // the object or the manager may be gone by then.
    auto apply = [target, self, fileName](TexturePtr texture) {
        engine::SceneObject* o = target.Get();
        if (!o || !self) return;
        auto* image = o->GetComponent<engine::Image>();
        if (!image) return;
        // A picture that cannot be had (the loader has said why) shows as a placeholder the
        // host draws as a crossed box, so the player sees something is missing.
        if (!texture) texture = MissingPicture(fileName);
        if (!texture) return;
        image->SetSprite(engine::Sprite::Whole(texture));
        // The object takes the picture's pixel size: a 1280 by 720 texture gives a size of 1280 by
        // 720, and a placeholder takes kMissingPictureSide both ways.
        o->SetSize({static_cast<float>(texture->Width()), static_cast<float>(texture->Height())});
        image->SetEnabled(true);
    };
    // No file name: the command has logged the unknown label already.
    if (fileName.empty()) return;
    if (auto it = textures_.find(fileName); it != textures_.end()) {
        apply(it->second);
    } else if (loader_.load) {
        loader_.load(fileName, std::move(apply));
    } else {
        // operator[] adds a missing name as false, so the first request logs and later ones for
        // the same file stay quiet.
        if (!missingReported_[fileName]) {
            missingReported_[fileName] = true;
            engine::Log::Error("picture " + fileName + ": not given and no picture loader set");
        }
        apply(nullptr);
    }
}

void GraphicManager::StartFade(engine::SceneObject& object, float from, float to, float seconds,
                               bool destroyAtEnd) {
    auto* group = object.GetComponent<engine::CanvasGroup>();
    // Without a group nothing is queued, and `destroyAtEnd` is not acted on either. That is why
    // each drawn object is given a CanvasGroup when it is made.
    if (!group) return;
    engine::Handle<engine::CanvasGroup> handle(*group);
    // A group may have only one fade, or two would write its alpha in the same update. A fade-out
    // therefore replaces a fade-in still under way.
    std::erase_if(fades_, [&](const Fade& f) { return f.group == handle || !f.group; });
    Fade fade{handle, from, to, seconds, 0.0f, destroyAtEnd};
    // The first step is taken at once, so the object has its starting alpha before the next
    // Update. A fade of 0 seconds ends here, at its final alpha, and is not queued.
    if (!Advance(fade)) fades_.push_back(fade);
}

void GraphicManager::FadeOutAndDestroy(Drawn& drawn, float fadeTime) {
    engine::SceneObject* object = drawn.object.Get();
    if (!object) return;
    auto* group = object->GetComponent<engine::CanvasGroup>();
    // Starting from the present alpha avoids a jump: an object only faded in to 0.4 goes from 0.4
    // to 0, not from 1.
    StartFade(*object, group ? group->Alpha() : 1.0f, 0.0f, fadeTime, true);
}

bool GraphicManager::Advance(Fade& fade) {
    engine::CanvasGroup* group = fade.group.Get();
    if (!group) return true;
    // Testing for the end first also keeps a `seconds` of 0 out of the division below, since 0 >=
    // 0 already ends the fade.
    bool ended = fade.elapsed >= fade.seconds || IsSkipping();
    float t = ended ? 1.0f : fade.elapsed / fade.seconds;
    // From 0.8 to 0 over 0.2 s, an elapsed 0.1 gives t = 0.5 and alpha 0.4. At the end t is
    // exactly 1, so a long frame cannot overshoot.
    group->SetAlpha(fade.from + (fade.to - fade.from) * t);
    if (ended && fade.destroyAtEnd) GetWorld().Destroy(group->Owner());
    return ended;
}

void GraphicManager::Update() {
    float delta = static_cast<float>(GetWorld().Clock().delta);
    // Advance may destroy objects but never adds fades, so the list is stable here.
    std::erase_if(fades_, [&](Fade& fade) {
        fade.elapsed += delta;
        return Advance(fade);
    });
}

std::vector<GraphicManager::DrawnPicture> GraphicManager::DrawnPictures() const {
    std::vector<DrawnPicture> out;
    for (const LayerEntry& layer : layers_) {
        if (!layer.object) continue;
        for (const Drawn& d : layer.drawn) {
            const engine::SceneObject* object = d.object.Get();
            // An object already being destroyed is left out even while its handle still resolves,
            // so it does not get into a save.
            if (!object || object->IsDestroying()) continue;
            out.push_back({layer.setting.name, layer.setting.type, d.name, d.fileName, d.particle,
                           object->LocalPosition(), object->LocalScale()});
        }
    }
    return out;
}

engine::SceneObject* GraphicManager::Find(std::string_view objectName) const {
    // `layers_` runs back to front, so walking it in reverse meets the front-most layer first.
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer)
        for (const Drawn& d : layer->drawn)
            if (d.name == objectName && d.object) return d.object.Get();
    return nullptr;
}

engine::SceneObject* GraphicManager::FindInGroup(LayerType type,
                                                 std::string_view objectName) const {
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        if (layer->setting.type != type) continue;
        for (const Drawn& d : layer->drawn)
            if (d.name == objectName && d.object) return d.object.Get();
    }
    return nullptr;
}

bool GraphicManager::Remove(std::string_view objectName, float fadeTime) {
    return RemoveWhere(nullptr, objectName, fadeTime);
}

bool GraphicManager::RemoveFromGroup(LayerType type, std::string_view objectName, float fadeTime) {
    return RemoveWhere(&type, objectName, fadeTime);
}

// A null `type` means the layers of every group. The search does not stop at the first hit, as the
// same name may be drawn on several layers.
bool GraphicManager::RemoveWhere(const LayerType* type, std::string_view objectName,
                                 float fadeTime) {
    float seconds = AdjustedFadeTime(fadeTime);
    bool found = false;
    for (LayerEntry& layer : layers_) {
        if (type && layer.setting.type != *type) continue;
        std::erase_if(layer.drawn, [&](Drawn& d) {
            // Another name is kept while its object lives. Entries whose object is gone are
            // dropped whatever their name, and do not count as found.
            if (d.name != objectName || !d.object) return !d.object;
            FadeOutAndDestroy(d, seconds);
            found = true;
            return true;
        });
    }
    return found;
}

void GraphicManager::FadeOutAllCharacters(float fadeTime) {
    float seconds = AdjustedFadeTime(fadeTime);
    for (LayerEntry& layer : layers_) {
        if (layer.setting.type != LayerType::Character) continue;
        for (Drawn& d : layer.drawn) FadeOutAndDestroy(d, seconds);
        // The list can be emptied right away: `fades_` holds its own handles and sees the objects
        // to their end.
        layer.drawn.clear();
    }
}

// Only the stage is emptied. Given textures and the record of what was preloaded stay, so drawing
// afterwards does not preload again.
void GraphicManager::Clear() {
    for (LayerEntry& layer : layers_) {
        for (Drawn& d : layer.drawn)
            if (auto* object = d.object.Get()) GetWorld().Destroy(*object);
        layer.drawn.clear();
    }
    // Objects already fading out go too.
    for (Fade& fade : fades_)
        if (auto* group = fade.group.Get()) GetWorld().Destroy(group->Owner());
    fades_.clear();
    eventMode_ = false;
}

}  // namespace scenario
