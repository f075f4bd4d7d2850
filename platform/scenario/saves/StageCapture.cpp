/*
 * Turns what the engine shows and plays into a SaveStage, and puts such a stage back. Take copies
 * the drawn pictures, the music and the page text, and notes beside each picture the setting row
 * it came from, where one is found. Restore looks that row up again, so a save follows a row whose
 * file was changed since. It draws over whatever is present and removes nothing, so the caller
 * must have cleared the stage.
 */
#include "platform/scenario/saves/StageCapture.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "platform/scenario/stage/SoundManager.h"

namespace scenario {

namespace {

// The setting row that names `picture` (its label and pattern), when one does.
void FindRow(const SettingSheets& settings, SaveStage::Picture& picture) {
    // The search runs backwards, from the drawn file to a row. The first match wins; with none,
    // label and pattern stay empty and CurrentFile falls back on the saved file.
    if (picture.particle) {
        for (const ParticleSetting& p : settings.Particles())
            if (p.label == picture.name && p.templatePath == picture.fileName) {
                picture.label = p.label;
                return;
            }
        // Ends here even without a match, so that a particle is not taken for a character or a
        // plain file.
        return;
    }
    if (picture.group == LayerType::Character) {
        // A character's object is named after its label.
        for (const CharacterSetting& c : settings.Characters())
            if (c.label == picture.name && c.fileName == picture.fileName) {
                // One label can have several rows, one for each pattern; the file name tells which
                // of them was on show.
                picture.label = c.label;
                picture.pattern = c.pattern;
                return;
            }
        return;
    }
    for (const FileSetting& f : settings.Files())
        if (f.fileName == picture.fileName) {
            picture.label = f.label;
            picture.pattern = f.pattern;
            return;
        }
}

// What the row names now; the saved file when the row is gone or names none.
std::string CurrentFile(const SettingSheets& settings, const SaveStage::Picture& picture) {
    if (picture.label.empty()) return picture.fileName;
    std::string now;
    if (picture.particle) {
        if (const ParticleSetting* p = settings.Particle(picture.label)) now = p->templatePath;
    } else if (picture.group == LayerType::Character) {
        if (const CharacterSetting* c = settings.Character(picture.label, picture.pattern))
            now = c->fileName;
    } else if (const FileSetting* f = settings.Graphic(picture.label, picture.pattern)) {
        now = f->fileName;
    }
    // A row that named a.png at the save and names b.png today gives b.png. If the row was deleted
    // or its file is blank, a.png is used.
    return now.empty() ? picture.fileName : now;
}

}  // namespace

// Without graphics or sound managers those parts of the stage keep their defaults, and the rest is
// still taken.
SaveStage StageCapture::Take(const ScenarioEngine& engine) {
    SaveStage stage;
    if (const GraphicManager* graphics = engine.Graphics()) {
        for (const GraphicManager::DrawnPicture& d : graphics->DrawnPictures()) {
            SaveStage::Picture picture;
            picture.layer = d.layer;
            picture.group = d.group;
            picture.name = d.name;
            picture.fileName = d.fileName;
            picture.particle = d.particle;
            picture.x = d.position.x;
            picture.y = d.position.y;
            picture.scaleX = d.scale.x;
            picture.scaleY = d.scale.y;
            // Must follow the assignments above: FindRow reads the picture's group, name, file and
            // particle flag.
            FindRow(engine.Settings(), picture);
            stage.pictures.push_back(std::move(picture));
        }
        stage.eventMode = graphics->IsEventMode();
    }
    if (const SoundManager* sound = engine.Sound()) stage.bgm = sound->CurrentBgm();
    const ScenarioPage& page = engine.Page();
    // The page stays unset without text, and Restore then leaves the message window alone.
    if (page.HasText())
        stage.page = SaveStage::Page{engine.MessageWindows().Current().Name(),
                                     page.CharacterLabel(), page.NameText(), page.Text()};
    return stage;
}

void StageCapture::Restore(ScenarioEngine& engine, const SaveStage& stage) {
    if (GraphicManager* graphics = engine.Graphics()) {
        for (const SaveStage::Picture& picture : stage.pictures) {
            // When the saved layer no longer exists, the picture moves to the default layer of its
            // group; it is dropped only if that has no name either.
            std::string layer = graphics->Layer(picture.layer)
                                    ? picture.layer
                                    : graphics->DefaultLayerName(picture.group);
            if (layer.empty()) {
                engine::Log::Info("save: no layer \"" + picture.layer + "\" nor another " +
                                  std::string(LayerTypeName(picture.group)) + " layer; \"" +
                                  picture.name + "\" is not shown");
                continue;
            }
            const std::string file = CurrentFile(engine.Settings(), picture);
            engine::SceneObject* drawn = picture.particle
                                             ? graphics->DrawParticle(layer, picture.name, file)
                                             : graphics->Draw(layer, picture.name, {file, 0.0f});
            // One picture that cannot be drawn does not stop the others from coming back.
            if (!drawn) continue;
            // Position and scale are set on the object after drawing, so the saved values replace
            // those it was drawn with.
            drawn->SetLocalPosition({picture.x, picture.y});
            drawn->SetLocalScale({picture.scaleX, picture.scaleY});
        }
        graphics->SetEventMode(stage.eventMode);
    }
    // An empty name means no music was playing. Nothing is stopped here; silence has to come from
    // the clearing before.
    if (!stage.bgm.empty())
        if (SoundManager* sound = engine.Sound()) sound->PlayBgm(stage.bgm);
    if (stage.page)
        engine.RestorePage(stage.page->window, stage.page->characterLabel, stage.page->nameText,
                           stage.page->text);
}

}  // namespace scenario
