/*
 * Plays a script's taps, typing and touches through the world's Input, and queues advert outcomes
 * for later requests. Tap and TapPath each settle on one button and hand it to PressAt, which
 * judges success by whether that button's click fired. A tap on a selection's choice is posted as
 * a UI event instead. Pointer changes take effect as frames run, so each one fed is followed by a
 * frame. ReadTouch and ReadAd check the words before the run callbacks use them, and ReadAd leaves
 * the parsed kind and outcome in the step.
 */
#include "app/headless/InputSteps.h"

#include <cmath>
#include <cstdio>

#include "app/GameSession.h"
#include "app/headless/DriverScript.h"
#include "app/headless/DriverView.h"
#include "app/headless/DriverWords.h"
#include "platform/engine/Button.h"
#include "platform/engine/InputField.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/rx/Subscription.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/services/ScriptedAdOutcomes.h"

namespace app {

namespace {

using Result = DriverStepResult;

constexpr std::string_view kTouchUsage = "touch [X Y]";
constexpr std::string_view kAdUsage =
    "ad reward|earlyclose|offline|notloaded|failed, or ad interstitial shown|notloaded|failed";

// Keeps the last path segment, less any clone suffix: in "Menu/List/Start" the last slash is at 9,
// so the name begins at 10 and is "Start". A path without a slash is used whole.
std::string ObjectName(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(engine::Template::WithoutCloneSuffix(
        slash == std::string_view::npos ? path : path.substr(slash + 1)));
}

// The text must equal the label or the object name exactly, and a button that meets both still
// counts once. No match falls through to the selection's choices; several that reachability cannot
// settle fail the step rather than press a guess.
Result Tap(DriverStepContext& c, const std::string& text) {
    const std::string what = "tap " + DriverWords::Quote(text);
    std::vector<engine::PointerDispatcher::ButtonEntry> matches;
    for (auto& entry : engine::PointerDispatcher::InteractableButtons(c.world))
        if (entry.label == text || ObjectName(entry.path) == text) matches.push_back(entry);
    if (matches.size() > 1) {
        // A covered twin (a screen under a dialog) is not what the player sees.
        std::vector<engine::PointerDispatcher::ButtonEntry> reachable;
        for (auto& entry : matches)
            if (entry.reachable) reachable.push_back(entry);
        // Narrows only when exactly one match is reachable: two twins with one covered become a
        // single match and the press goes ahead. With none or several reachable the full list
        // stays, so the last message counts all of them.
        if (reachable.size() == 1) matches = reachable;
    }
    if (matches.size() == 1) {
        // The entry holds a handle, which can be empty by now, so it is tested before it is
        // dereferenced.
        engine::Button* button = matches[0].button.Get();
        if (!button) return {false, what + ": the button went away"};
        return InputSteps::PressAt(c, *button, what);
    }
    if (matches.empty()) {
        // The choices of a selection have no buttons of their own yet; they are chosen as the
        // player's tap on one would.
        scenario::ScenarioEngine* engine = c.session.Engine();
        if (engine && engine->Selections().IsShowing()) {
            const auto& choices = engine->Selections().Choices();
            for (size_t i = 0; i < choices.size(); ++i) {
                // The first choice with this text wins, unlike buttons, where duplicates are an
                // error.
                if (choices[i].text != text) continue;
                size_t index = i;
                // The event may run after this function has moved on, so the lambda carries its
                // own copy of the index and a handle, and does nothing if the engine is gone by
                // then.
                c.world.PostUiEvent(
                    [engine = engine::Handle<scenario::ScenarioEngine>(engine), index] {
                        if (engine) engine->Selections().Choose(index);
                    });
                // Gives the posted event a frame to run in before the next step looks at the
                // scene.
                c.frames(1);
                return {};
            }
        }
        return {false, what + ": no visible button or choice says " + DriverWords::Quote(text) +
                           "; visible: " + DriverView::Buttons(c.world, c.session)};
    }
    return {false, what + ": " + std::to_string(matches.size()) +
                       " buttons match; visible: " + DriverView::Buttons(c.world, c.session)};
}

// A path names one object, so no label has to be unique. Reachability is not tested here: a
// covered button fails in PressAt, which names what took the press.
Result TapPath(DriverStepContext& c, const std::string& path) {
    const std::string what = "tap-path " + DriverWords::Quote(path);
    engine::SceneObject* object = c.world.FindObject(path);
    if (!object) return {false, what + ": no active object there"};
    auto* button = object->GetComponent<engine::Button>();
    if (!button) return {false, what + ": the object has no Button"};
    if (!button->IsInteractable()) return {false, what + ": the button is not interactable"};
    return InputSteps::PressAt(c, *button, what);
}

// Focuses the field with a pointer press, as a player must, and types only once that focus is
// confirmed.
Result TypeText(DriverStepContext& c, const std::string& name, const std::string& text) {
    const std::string what = "type " + DriverWords::Quote(name);
    engine::World& world = c.world;
    engine::InputField* field = nullptr;
    if (engine::SceneObject* object = world.FindObject(name))
        field = object->GetComponent<engine::InputField>();
    // Also reached when the path named an object without an InputField; the name is then compared
    // with every input field found.
    if (!field) {
        for (engine::InputField* f : world.FindObjectsOfType<engine::InputField>())
            if (engine::Template::WithoutCloneSuffix(f->Owner().Name()) == name) {
                // The field was null when the loop began, so a non-null one here means a second
                // match.
                if (field) return {false, what + ": several input fields match"};
                field = f;
            }
    }
    if (!field) return {false, what + ": no visible input field of that name"};
    // The frames below run game code that may destroy the field, so it is held by a handle and
    // looked at again afterwards.
    engine::Handle<engine::InputField> target(field);
    engine::Vec2 at = DriverView::ThroughCamera(world, field->Owner().WorldPosition());
    world.GetInput().Feed(true, at);
    c.frames(1);
    world.GetInput().Feed(false, at);
    c.frames(1);
    // Something in front may have taken the press; without this check the text would go into a
    // field the player could not have focused.
    if (!target || world.Pointer().FocusedField() != target.Get())
        return {false, what + ": the press did not focus the field"};
    if (!target->Type(text)) return {false, what + ": the field refused the text"};
    c.frames(1);
    return {};
}

// Reference-screen pixels from the screen's centre, y up, as the scene places objects; a point
// beyond the reference screen is one a taller phone shows.
std::optional<engine::Vec2> TouchPoint(const std::vector<std::string>& words) {
    // Reads two words without checking the count, so a caller must have both; ReadTouch turns a
    // lone word away first.
    std::optional<double> x = DriverWords::Number(words[0]);
    std::optional<double> y = DriverWords::Number(words[1]);
    // The limit is inclusive on either side of zero: 100000 passes, 100001 gives no point.
    if (!x || !y || std::abs(*x) > 1e5 || std::abs(*y) > 1e5) return std::nullopt;
    return engine::Vec2{static_cast<float>(*x), static_cast<float>(*y)};
}

// Returns the problem, or nothing if the words will do. The registered range of 0 to 2 words
// admits a lone X, which is why it is refused here; no words at all means the centre.
std::optional<std::string> ReadTouch(DriverStep& step) {
    if (step.words.size() == 1) return "wrong number of values; usage: " + std::string(kTouchUsage);
    if (step.words.size() == 2 && !TouchPoint(step.words))
        return "'" + step.words[0] + " " + step.words[1] +
               "' is not a position (X and Y in reference-screen pixels); usage: " +
               std::string(kTouchUsage);
    return std::nullopt;
}

// One word is a rewarded outcome, two are the kind and then the outcome, so the outcome is the
// last word either way: "interstitial shown" gives Interstitial and "shown". At least one word is
// needed for back() to be valid.
std::optional<std::string> ReadAd(DriverStep& step) {
    const auto& w = step.words;
    bool interstitial = w.size() == 2;
    if (interstitial && w[0] != "interstitial")
        return "'" + w[0] + "' is not an advert kind; usage: " + std::string(kAdUsage);
    step.adKind = interstitial ? services::AdKind::Interstitial : services::AdKind::Rewarded;
    std::optional<services::AdOutcome> outcome = services::ScriptedAdOutcomes::Parse(w.back());
    // A known outcome can still be wrong for the kind: the usage lists earlyclose for rewarded
    // adverts only.
    if (!outcome || !services::ScriptedAdOutcomes::Allowed(step.adKind, *outcome))
        return "'" + w.back() + "' is not an outcome of a" +
               (interstitial ? "n interstitial" : " rewarded") +
               " advert; usage: " + std::string(kAdUsage);
    step.adOutcome = *outcome;
    return std::nullopt;
}

}  // namespace

// Success means OnClick fired during the two frames. Those frames can destroy the button, so after
// the first of them only the handle is used.
DriverStepResult InputSteps::PressAt(DriverStepContext& c, engine::Button& button,
                                     const std::string& what) {
    engine::World& world = c.world;
    engine::Handle<engine::Button> target(&button);
    bool pressed = false;
    // The callback writes to a local variable, so the subscription must end before this call
    // returns.
    rx::Subscription watch = button.OnClick().Subscribe([&pressed](rx::Unit) { pressed = true; });
    // A button half scrolled out of a list is pressed on the part that shows.
    engine::Vec2 aim =
        engine::RectMask::VisibleCentre(button.Owner()).value_or(button.Owner().WorldPosition());
    engine::Vec2 at = DriverView::ThroughCamera(world, aim);
    world.GetInput().Feed(true, at);
    c.frames(1);
    world.GetInput().Feed(false, at);
    // What took the press, for the message: looked up before the press can change the scene.
    engine::Button* hit = engine::PointerDispatcher::ButtonAt(world, at);
    std::string hitPath = hit ? hit->Owner().Path() : std::string();
    engine::Graphic* top = engine::PointerDispatcher::Raycast(world, at);
    std::string topPath = top ? top->Owner().Path() : std::string();
    c.frames(1);
    watch.Dispose();
    if (pressed) return {};
    char point[48];
    std::snprintf(point, sizeof point, "(%.0f, %.0f)", at.x, at.y);
    // The button hit may be the target itself, pressed without a click following; the message then
    // names the topmost graphic. The hit pointer is only compared, as its object may be gone, and
    // the paths were copied earlier for the same reason.
    std::string took = !hitPath.empty() && hit != target.Get() ? "the button " + hitPath
                       : !topPath.empty()                      ? topPath
                                                               : "nothing";
    return {false, what + ": the press at " + point + " did not reach " +
                       (target ? target->Owner().Path() : std::string("the button")) + "; " + took +
                       " took it; visible: " + DriverView::Buttons(world, c.session)};
}

void InputSteps::Touch(DriverStepContext& c) {
    TouchAt(c, DriverView::Centre(c.world));
}

// Unlike PressAt, it does not ask what the pointer met, so a touch on empty space is no failure.
void InputSteps::TouchAt(DriverStepContext& c, engine::Vec2 at) {
    c.world.GetInput().Feed(true, at);
    c.frames(1);
    c.world.GetInput().Feed(false, at);
    c.frames(1);
}

void InputSteps::Register(DriverStepRegistry& registry) {
    registry.Add(
        {.name = "tap",
         .minWords = 1,
         .maxWords = 1,
         .usage = "tap TEXT",
         .run = [](DriverStepContext& c, const DriverStep& step) { return Tap(c, step.words[0]); },
         .kind = StepKind::Tap});
    registry.Add({.name = "tap-path",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "tap-path PATH",
                  .run = [](DriverStepContext& c,
                            const DriverStep& step) { return TapPath(c, step.words[0]); },
                  .kind = StepKind::TapPath});
    // TypeText is given words[0] and words[1], so the minimum has to stay at 2.
    registry.Add(
        {.name = "type",
         .minWords = 2,
         .maxWords = 2,
         .usage = "type NAME TEXT",
         .run = [](DriverStepContext& c,
                   const DriverStep& step) { return TypeText(c, step.words[0], step.words[1]); },
         .kind = StepKind::Type});
    registry.Add({.name = "touch",
                  .minWords = 0,
                  .maxWords = 2,
                  .usage = std::string(kTouchUsage),
                  .run =
                      [](DriverStepContext& c, const DriverStep& step) {
                          // Dereferencing the point relies on ReadTouch having accepted the same
                          // words.
                          if (step.words.empty())
                              Touch(c);
                          else
                              TouchAt(c, *TouchPoint(step.words));
                          return DriverStepResult{};
                      },
                  .read = ReadTouch,
                  .kind = StepKind::Touch});
    registry.Add({.name = "ad",
                  .minWords = 1,
                  .maxWords = 2,
                  .usage = std::string(kAdUsage),
                  .run =
                      [](DriverStepContext& c, const DriverStep& step) {
                          // Only queues the outcome and runs no frame, so the step belongs before
                          // the one that makes the game request the advert.
                          c.ads.Queue(step.adKind, step.adOutcome);
                          return DriverStepResult{};
                      },
                  .read = ReadAd,
                  .kind = StepKind::Ad});
}

}  // namespace app
