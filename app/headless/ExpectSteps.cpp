/*
 * Defines the steps that compare the running game with what a script expects. While the script is
 * read, the Read functions check the words and fill the step's typed fields; when a step runs, its
 * Expect function looks at the session, world, notifications, analytics or rendered frame through
 * the context. A match returns a result that is ok, a mismatch a message with what was wanted or
 * seen. The Expect functions rely on the word limits set in Register and on the Read functions
 * having run first.
 */
#include "app/headless/ExpectSteps.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/GameSession.h"
#include "app/headless/DriverScript.h"
#include "app/headless/DriverStepRegistry.h"
#include "app/headless/DriverView.h"
#include "app/headless/DriverWords.h"
#include "app/headless/ScreenshotComparison.h"
#include "app/headless/Transcript.h"
#include "app/render/SurfaceRenderer.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/sheets/TextUtil.h"
#include "platform/services/LogAnalytics.h"
#include "platform/services/ScriptedAnalytics.h"
#include "platform/services/ScriptedLocalNotifications.h"

namespace app {

namespace {

using Result = DriverStepResult;

// Shared by the definition and ReadNotification, which has to add the usage itself: the parser
// appends it to the problems of `check`, not to those of `read`.
constexpr std::string_view kNotificationUsage =
    "expect-notification ID in MINUTES, or expect-notification ID none";
constexpr std::string_view kScreenshotUsage = "expect-screenshot FILE.png [MEAN]";

// The value stays text until here because the parameter's type, which decides how the two are
// compared, is known only from the running engine.
Result ExpectParam(DriverStepContext& c, const std::string& name, const std::string& value) {
    scenario::ScenarioEngine* engine = c.session.Engine();
    if (!engine) return {false, "expect: the game has no scenario engine"};
    const scenario::ParamValue* seen = engine->Params().Find(name);
    if (!seen) return {false, "expect " + name + ": no such parameter"};
    bool same = false;
    switch (seen->Type()) {
        case scenario::ParamType::Float: {
            float wanted = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), wanted);
            // The whole word has to be a number, so `2x` does not match. The allowed difference
            // grows with the wanted value but is at least 1e-4: for 0.5 it is 0.0001, for 2000 it
            // is 0.2.
            same = ec == std::errc() && end == value.data() + value.size() &&
                   std::fabs(seen->AsFloat() - wanted) <= 1e-4f * std::max(1.0f, std::fabs(wanted));
            break;
        }
        case scenario::ParamType::Bool:
            same = scenario::EqualsIgnoreAsciiCase(value, seen->ToString());
            break;
        default:
            same = seen->ToString() == value;
    }
    if (same) return {};
    return {false, "expect " + name + " " + DriverWords::Quote(value) + ": it is " +
                       DriverWords::Quote(seen->ToString())};
}

// Serves both text steps: `present` says whether a match is wanted. Each label is searched by
// itself, so a text split over two labels is not found.
Result ExpectText(DriverStepContext& c, const std::string& text, bool present) {
    std::vector<std::string> texts = DriverView::Texts(c.world);
    bool found = std::any_of(texts.begin(), texts.end(), [&](const std::string& shown) {
        return shown.find(text) != std::string::npos;
    });
    if (found == present) return {};
    std::string list;
    for (const std::string& shown : texts)
        list += (list.empty() ? "" : ", ") + DriverWords::Quote(shown);
    return {false, std::string(present ? "expect-text " : "expect-no-text ") +
                       DriverWords::Quote(text) +
                       ": visible texts: " + (list.empty() ? "none" : list)};
}

constexpr std::string_view kPageUsage = "expect-page typing|complete|none [TEXT]";

// "typing" while characters are still coming, "complete" while the whole page waits for the
// player, "none" without an open page.
std::string_view PageState(const scenario::ScenarioPage& page) {
    // The order matters: a page that is sending reports `typing` even if it is open too.
    return page.IsSending() ? "typing" : page.IsOpen() ? "complete" : "none";
}

// Refuses a misspelt state while the script is read; otherwise it would surface as a mismatch in
// the middle of a run. Nothing is stored, since ExpectPage compares the word itself.
std::optional<std::string> ReadPage(DriverStep& step) {
    const std::string& state = step.words[0];
    if (state != "typing" && state != "complete" && state != "none")
        return "'" + state + "' is not a page state; usage: " + std::string(kPageUsage);
    return std::nullopt;
}

Result ExpectPage(DriverStepContext& c, const DriverStep& step) {
    scenario::ScenarioEngine* engine = c.session.Engine();
    if (!engine) return {false, "expect-page: the game has no scenario engine"};
    const scenario::ScenarioPage& page = engine->Page();
    const std::string_view state = PageState(page);
    // The optional TEXT is searched in the full page text, not in the part shown so far, so it can
    // match while the page is still typing.
    const bool textHolds =
        step.words.size() < 2 || page.Text().find(step.words[1]) != std::string::npos;
    if (state == step.words[0] && textHolds) return {};
    return {false, "expect-page " + step.words[0] +
                       (step.words.size() < 2 ? "" : " " + DriverWords::Quote(step.words[1])) +
                       ": the page is " + std::string(state) + ", its text " +
                       DriverWords::Quote(page.Text()) + ", shown so far " +
                       DriverWords::Quote(std::string(page.ShownText()))};
}

std::optional<std::string> ReadNotification(DriverStep& step) {
    const auto& w = step.words;
    std::optional<int64_t> id = DriverWords::Whole(w[0]);
    // ExpectNotification casts the id to int, so anything outside 32 bits is refused here.
    if (!id || *id < INT32_MIN || *id > INT32_MAX) return "'" + w[0] + "' is not a notification id";
    step.count = *id;
    if (w.size() == 2 && w[1] == "none") {
        step.none = true;
        return std::nullopt;
    }
    // The count is tested before w[2] is read, since the definition also lets two words through:
    // `5 in` ends in the usage message.
    std::optional<double> minutes = w.size() == 3 ? DriverWords::Number(w[2]) : std::nullopt;
    if (w.size() != 3 || w[1] != "in" || !minutes)
        return "usage: " + std::string(kNotificationUsage);
    step.seconds = *minutes;
    return std::nullopt;
}

Result ExpectNotification(DriverStepContext& c, const DriverStep& step) {
    int id = static_cast<int>(step.count);
    std::optional<double> minutes = c.notifications.MinutesUntilDue(id);
    char seen[64];
    if (minutes)
        std::snprintf(seen, sizeof seen, "it falls due in %.2f min", *minutes);
    else
        std::snprintf(seen, sizeof seen, "none is pending");
    std::string what = "expect-notification " + std::to_string(id) + ": ";
    // For `none` a pending notification is the failure. Past this point the step has the form `ID
    // in MINUTES`, so words[2] exists.
    if (step.none) return minutes ? Result{false, what + seen} : Result{};
    // Allows 0.1 minute, that is 6 seconds, either way: 30 accepts 29.9 to 30.1. The 1e-9 absorbs
    // floating-point error, as 30.1 - 30 comes out slightly above 0.1.
    if (minutes && std::fabs(*minutes - step.seconds) <= 0.1 + 1e-9) return {};
    return {false, what + "wanted in " + step.words[2] + " min; " + seen};
}

// A value with spaces needs the quotes around the whole pair, `"title=Two words"`. SplitWords cuts
// `title="Two words"` at the space, and the leftover `words"` is refused here.
std::optional<std::string> ReadEvent(DriverStep& step) {
    const auto& w = step.words;
    for (size_t i = 1; i < w.size(); ++i) {
        // Splits at the first `=`: `url=a=b` has the value `a=b`, and `key=` an empty one. A
        // repeated key keeps its last value.
        size_t eq = w[i].find('=');
        if (eq == std::string::npos || eq == 0) return "'" + w[i] + "' is not KEY=VALUE";
        step.parameters[w[i].substr(0, eq)] = w[i].substr(eq + 1);
    }
    return std::nullopt;
}

Result ExpectEvent(DriverStepContext& c, const DriverStep& step) {
    if (c.analytics.Find(step.words[0], step.parameters)) return {};
    // Lists the events logged under the same name, so a wrong parameter can be told from an event
    // that was not logged at all.
    std::string seen;
    for (const services::AnalyticsEvent& e : c.analytics.Events())
        if (e.name == step.words[0])
            seen +=
                (seen.empty() ? "" : "; ") + services::LogAnalytics::Describe(e.name, e.parameters);
    return {false, "expect-event " + step.words[0] + ": " +
                       (seen.empty() ? "no such event was logged" : "logged only: " + seen)};
}

std::optional<std::string> ReadScreenshot(DriverStep& step) {
    const auto& w = step.words;
    if (std::optional<std::string> problem = DriverWords::ProblemWithPngName(w[0])) return problem;
    if (w.size() == 2) {
        std::optional<double> mean = DriverWords::Number(w[1]);
        if (!mean || *mean < 0 || *mean > 255)
            return "'" + w[1] +
                   "' is not a mean difference (0 to 255); usage: " + std::string(kScreenshotUsage);
        step.tolerance = *mean;
    }
    return std::nullopt;
}

Result ExpectScreenshot(DriverStepContext& c, const DriverStep& step) {
    const std::filesystem::path name = step.words[0];
    const std::filesystem::path reference = c.scriptFolder / name;
    // Goes by the word count because a tolerance of 0 is a valid explicit value and also what the
    // field holds when the word is left out.
    const double maxMean =
        step.words.size() == 2 ? step.tolerance : ScreenshotComparison::kDefaultMaxMean;
    SDL_Surface* frame = c.renderer().Render(c.world, static_cast<int>(DriverView::kViewport.x),
                                             static_cast<int>(DriverView::kViewport.y));
    std::string error;
    std::shared_ptr<const engine::Texture> want =
        engine::ImageDecoder::DecodeFile(name.string(), reference, error);
    std::string problem;
    // A reference that does not load fails the step but does not return yet, so the frame is still
    // written below and can be looked at.
    if (!want) {
        problem = "the reference " + reference.string() + " does not load (" + error + ")";
    } else {
        ScreenshotComparison::Result result = ScreenshotComparison::Compare(frame, *want);
        if (result.Holds(maxMean)) {
            c.out.Write("screenshot matches: " + name.string());
            return {};
        }
        problem = result.Describe(maxMean);
    }
    // Keeps just the file name, so `shots/menu.png` gives `menu.actual.png` in the working
    // directory and the reference is left alone. References with the same file name in different
    // folders share this output name.
    std::filesystem::path actual = name.filename();
    actual.replace_extension(".actual.png");
    std::error_code ec;
    // This form reports failure in `ec` instead of throwing; the message then shows the relative
    // path.
    std::filesystem::path shown = std::filesystem::absolute(actual, ec);
    if (!frame || !SurfaceRenderer::WritePng(frame, actual))
        return {false, "expect-screenshot " + name.string() + ": " + problem +
                           "; the frame could not be written"};
    return {false, "expect-screenshot " + name.string() + ": " + problem + "; the frame is in " +
                       (ec ? actual : shown).string()};
}

}  // namespace

// The word limits are preconditions for the functions above: DriverScript::Parse enforces them
// before `read`, so the first minWords words can be indexed. The designated initializers have to
// follow the field order of DriverStepDefinition.
void ExpectSteps::Register(DriverStepRegistry& registry) {
    registry.Add(
        {.name = "expect",
         .minWords = 2,
         .maxWords = 2,
         .usage = "expect NAME VALUE",
         .run = [](DriverStepContext& c,
                   const DriverStep& step) { return ExpectParam(c, step.words[0], step.words[1]); },
         .kind = StepKind::Expect});
    registry.Add({.name = "expect-text",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "expect-text TEXT",
                  .run = [](DriverStepContext& c,
                            const DriverStep& step) { return ExpectText(c, step.words[0], true); },
                  .kind = StepKind::ExpectText});
    registry.Add({.name = "expect-no-text",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "expect-no-text TEXT",
                  .run = [](DriverStepContext& c,
                            const DriverStep& step) { return ExpectText(c, step.words[0], false); },
                  .kind = StepKind::ExpectNoText});
    registry.Add({.name = "expect-page",
                  .minWords = 1,
                  .maxWords = 2,
                  .usage = std::string(kPageUsage),
                  .run = ExpectPage,
                  .read = ReadPage,
                  .kind = StepKind::ExpectPage});
    // Two words fit `ID none` and three fit `ID in MINUTES`; the limits admit both, and
    // ReadNotification tells them apart.
    registry.Add({.name = "expect-notification",
                  .minWords = 2,
                  .maxWords = 3,
                  .usage = std::string(kNotificationUsage),
                  .run = ExpectNotification,
                  .read = ReadNotification,
                  .kind = StepKind::ExpectNotification});
    registry.Add({.name = "expect-event",
                  .minWords = 1,
                  .maxWords = -1,
                  .usage = "expect-event NAME [KEY=VALUE ...]",
                  .run = ExpectEvent,
                  .read = ReadEvent,
                  .kind = StepKind::ExpectEvent});
    registry.Add({.name = "expect-screenshot",
                  .minWords = 1,
                  .maxWords = 2,
                  .usage = std::string(kScreenshotUsage),
                  .run = ExpectScreenshot,
                  .read = ReadScreenshot,
                  .kind = StepKind::ExpectScreenshot});
}

}  // namespace app
