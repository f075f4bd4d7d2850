/*
 * Turns session events, log lines and per-frame polling into stamped text lines and folds away
 * repeats. Callbacks made in the constructor, Attach and WatchParams all end in Write, as do the
 * screen changes PollScreens finds by comparing two frames. Write either counts a text as part of
 * a repeating round or passes it through WriteLine to Emit, the one place that reaches the
 * outputs. The folding state (recent_, period_, matched_, rounds_) is shared by Write and Flush,
 * so a held repeat shows only after a Flush. The callbacks capture this, which is why Detach has
 * to run while the session still exists.
 */
#include "app/headless/Transcript.h"

#include <algorithm>

#include "app/GameSession.h"
#include "app/headless/SystemDialogWatcher.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace app {

namespace {

// Built on first call, so a factory can be registered from another file's static initializer
// whatever the initialization order.
std::vector<Transcript::WatcherFactory>& Factories() {
    static std::vector<Transcript::WatcherFactory> factories;
    return factories;
}

}  // namespace

void Transcript::AddWatcher(WatcherFactory factory) {
    if (factory) Factories().push_back(std::move(factory));
}

Transcript::Transcript(std::function<engine::DateTime()> now) : now_(std::move(now)) {
    watchers_.push_back(std::make_unique<SystemDialogWatcher>());
    // Factories are read here only: one registered later does not reach a transcript that already
    // exists. A factory may return null to add no watcher.
    for (const WatcherFactory& make : Factories())
        if (auto watcher = make()) watchers_.push_back(std::move(watcher));
    log_.OnLine([this](const engine::LogLine& line) {
        Write((line.level == engine::LogLevel::Error ? "error: " : "log: ") + OneLine(line.text));
    });
}

Transcript::~Transcript() {
    // Detach needs the session alive if one is still attached. Flush comes before the close,
    // because a held repeat still has to reach the file, and it may call now_ once more.
    Detach();
    Flush();
    if (file_) std::fclose(file_);
}

bool Transcript::SetFile(const std::filesystem::path& file) {
    // A repeat held so far belongs to the old file, so it is written out before the switch.
    Flush();
    if (file_) std::fclose(file_);
    // Mode "w" empties an existing file. On failure file_ is null, which Emit takes as no file.
    file_ = std::fopen(file.c_str(), "w");
    return file_ != nullptr;
}

// One transcript line per event: line breaks inside a text are shown, not taken.
std::string Transcript::OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string Transcript::Stamp(engine::DateTime time) {
    char text[32];
    std::snprintf(text, sizeof text, "[%04d-%02d-%02d %02d:%02d:%02d]", time.Year(), time.Month(),
                  time.Day(), time.Hour(), time.Minute(), time.Second());
    return text;
}

void Transcript::Write(std::string_view text) {
    // A story looping without a wait says the same things thousands of times a frame.
    if (period_ > 0) {
        // recent_ does not change while texts are held, so the index walks through the last
        // period_ texts. After A B A B the period is 2: a further A and B make one full round
        // (rounds_ 1, matched_ 0), and nothing is printed yet.
        if (text == recent_[recent_.size() - period_ + matched_]) {
            repeatStamp_ = now_();
            if (++matched_ == period_) {
                matched_ = 0;
                ++rounds_;
            }
            return;
        }
        Flush();
    }
    WriteLine(text);
    // One line is held again at once; a longer round only once it came twice in a row, so
    // that no line is held back on a guess.
    period_ = 1;
    // The shortest round wins, since the search stops at the first p whose last p texts equal the
    // p before them. The bound 2 * p keeps both ranges inside recent_.
    for (size_t p = 2; p <= kMaxRound && 2 * p <= recent_.size(); ++p) {
        if (std::equal(recent_.end() - static_cast<std::ptrdiff_t>(p), recent_.end(),
                       recent_.end() - static_cast<std::ptrdiff_t>(2 * p))) {
            period_ = p;
            break;
        }
    }
}

void Transcript::Flush() {
    // The state is copied and cleared first, so the next Write starts with nothing held.
    const size_t period = period_;
    const size_t matched = matched_;
    const uint64_t rounds = rounds_;
    period_ = matched_ = 0;
    rounds_ = 0;
    if (period == 0) return;
    // Copied out because WriteLine appends to recent_ and may drop its front, which would
    // invalidate iterators into it.
    std::vector<std::string> partRound(
        recent_.end() - static_cast<std::ptrdiff_t>(period),
        recent_.end() - static_cast<std::ptrdiff_t>(period) + static_cast<std::ptrdiff_t>(matched));
    if (rounds > 0) {
        const std::string times =
            std::to_string(rounds) + (rounds == 1 ? " more time)" : " more times)");
        Emit(Stamp(repeatStamp_) + " " +
             (period == 1 ? recent_.back() + " (repeated " + times
                          : "(the " + std::to_string(period) + " lines above repeated " + times));
    }
    // An unfinished round cannot be counted, so its texts are written in full. With A B A B held
    // at period 2, a further A B A and then C give "(the 2 lines above repeated 1 more time)", A
    // and C.
    for (const std::string& text : partRound) WriteLine(text);
}

void Transcript::WriteLine(std::string_view text) {
    Emit(Stamp(now_()) + " " + std::string(text));
    recent_.emplace_back(text);
    // Two rounds of the longest length are all the search in Write looks at.
    if (recent_.size() > 2 * kMaxRound) recent_.pop_front();
}

void Transcript::Emit(std::string line) {
    // Line by line: a run that is killed keeps everything it said up to then.
    if (stdout_) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    if (file_) {
        std::fprintf(file_, "%s\n", line.c_str());
        std::fflush(file_);
    }
    if (keep_) lines_.push_back(std::move(line));
}

void Transcript::Attach(GameSession& session) {
    Detach();
    // Set before the engine check, since WatchParams and PollScreens reach the engine through
    // session_.
    session_ = &session;
    scenario::ScenarioEngine* engine = session.Engine();
    if (!engine) return;
    engine->OnJump()
        .Subscribe([this](const std::string& label) { Write("jump: " + label); })
        .AddTo(subscriptions_);
    engine->OnText()
        .Subscribe([this](const scenario::TextEvent& e) {
            Write("text: " + (e.nameText.empty() ? "" : "【" + e.nameText + "】") +
                  OneLine(e.text));
        })
        .AddTo(subscriptions_);
    engine->OnScenarioEnd()
        .Subscribe([this](rx::Unit) { Write("scenario ended"); })
        .AddTo(subscriptions_);
    // A boot replaces the parameter store, and its listener with it.
    engine->OnBoot().Subscribe([this](rx::Unit) { WatchParams(); }).AddTo(subscriptions_);
    engine->Selections()
        .OnShown()
        .Subscribe([this](const std::vector<scenario::SelectionChoice>& choices) {
            std::string text = "selection:";
            for (const scenario::SelectionChoice& c : choices) text += " [" + c.text + "]";
            Write(text);
        })
        .AddTo(subscriptions_);
    engine->Selections()
        .OnChosen()
        .Subscribe([this](const scenario::SelectionChoice& c) {
            Write("chosen: " + c.text + " → " + c.label);
        })
        .AddTo(subscriptions_);
    WatchParams();
}

void Transcript::WatchParams() {
    scenario::ScenarioEngine* engine = session_ ? session_->Engine() : nullptr;
    if (!engine) return;
    engine->Params().OnWrite([this](std::string_view name, const scenario::ParamValue& value) {
        Write("param: " + std::string(name) + " = " + OneLine(value.ToString()));
    });
}

void Transcript::Detach() {
    subscriptions_.Clear();
    // The parameter listener is not in subscriptions_, so it is replaced by an empty one
    // separately.
    if (session_)
        if (scenario::ScenarioEngine* engine = session_->Engine()) engine->Params().OnWrite({});
    session_ = nullptr;
    screens_ = nullptr;
}

void Transcript::Poll(engine::World& world) {
    PollScreens(world);
    for (const auto& watcher : watchers_) watcher->Poll(world, *this);
    log_.Clear();  // written as they came; a long run keeps none of them
}

void Transcript::PollScreens(engine::World& world) {
    (void)world;
    // Looked up again whenever the handle is empty, so a new manager is picked up after the old
    // one has gone.
    if (!screens_ && session_)
        if (scenario::ScenarioEngine* engine = session_->Engine()) screens_ = engine->Screens();
    // Screens gone with their manager (a restart) close quietly: the app ended.
    screenStates_.erase(std::remove_if(screenStates_.begin(), screenStates_.end(),
                                       [](const ScreenState& s) { return !s.screen; }),
                        screenStates_.end());
    scenario::ScreenManager* manager = screens_.Get();
    if (!manager) return;
    for (scenario::ScreenView* screen : manager->Screens()) {
        auto state = std::find_if(screenStates_.begin(), screenStates_.end(),
                                  [&](const ScreenState& s) { return s.screen.Get() == screen; });
        bool open = screen->IsOpen();
        // A screen seen for the first time counts as closed before: found open it is reported,
        // found closed it is only remembered.
        bool before = state != screenStates_.end() && state->open;
        if (open != before)
            Write(std::string(open ? "screen opened: " : "screen closed: ") + screen->ScreenName());
        if (state == screenStates_.end())
            screenStates_.push_back({engine::Handle<scenario::ScreenView>(screen), open});
        else
            state->open = open;
    }
}

}  // namespace app
