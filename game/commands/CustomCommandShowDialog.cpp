/*
 * Opens the dialog a row asks for and turns the player's answer into a jump or a step to the next
 * row. The constructor maps Arg1 to a kind and parses the labels that kind can use; DoCommand
 * packs them into an Ask, and Open shows the dialog for it. The callbacks of one showing share an
 * Answer: its Take lets the first press through, its Finish ends the wait. Kinds whose texts come
 * from the parameter table are checked by the same functions in Lint and in play. Open may run
 * again for the same Ask when the coins do not suffice.
 */
#include "game/commands/CustomCommandShowDialog.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "game/commands/DialogHeaderSwitch.h"
#include "game/commands/DialogTable.h"
#include "game/core/RewardVideoFlow.h"
#include "game/dialogs/CharaEventDialog.h"
#include "game/dialogs/Dialog.h"
#include "game/dialogs/EndPartDialog.h"
#include "game/dialogs/InputDialog.h"
#include "game/dialogs/ResetDialog.h"
#include "game/dialogs/ReviewDialog.h"
#include "game/social/ReviewButton.h"
#include "platform/engine/Log.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioScript.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace ADV {

namespace {

using Setting = DialogSetting;
using Type = DialogSetting::Type;

// The parameter keys Open uses: the balance it tests and lowers, and the names it stores;
// kPlayerName holds the two name parts joined by a space.
constexpr std::string_view kMoney = "Money";
constexpr std::string_view kLastName = "last_name";
constexpr std::string_view kFirstName = "first_name";
constexpr std::string_view kPlayerName = "player_name";

// One run of the row: its answer comes once, whichever button or advert result gives it.
struct Answer {
    // A copy of the ticket Open was given, so a dialog that is asked again goes on with the same
    // wait.
    scenario::WaitTicket ticket;
    std::string yes;
    std::string no;
    // The header hidden while the reset dialog is up.
    engine::Handle<engine::SceneObject> header;
    // Not cleared once set: asking again goes through Open, which makes a new Answer.
    bool given = false;

    // False for every press after the first.
    bool Take() {
        if (given) return false;
        given = true;
        return true;
    }
    // The jump step; a label that is none lets the story go on at the next row.
    void Finish(const std::string& label) {
        if (label.empty())
            ticket.EndWait();
        else
            ticket.Jump(label);
        // The handle is set for ResetToday alone and is empty for the other kinds. Emptying it
        // afterwards means the header is handed back once.
        DialogHeaderSwitch::ShowAgain(header);
        header = {};
    }
};

// At the end of the frame, so the wait step placed after the row sees it.
void GoOnAtEndOfFrame(const scenario::WaitTicket& ticket, scenario::ScenarioEngine& engine) {
    // First keeps this to a single frame end, and AddTo ties the subscription to the engine's
    // lifetime.
    rx::EveryEndOfFrame().First().Subscribe([ticket] { ticket.EndWait(); }).AddTo(engine);
}

// Subscribes to a show; when the stream ends without a dialog (its template is missing, or
// the review request is not asked again) `none` runs, so the story does not wait for a press
// that cannot come.
template <typename D>
void Present(const rx::Observable<D*>& shown, scenario::ScenarioEngine& engine,
             std::function<void(D&)> onDialog, std::function<void()> none) {
    // Shared by the two callbacks, which outlive this call. A stream that delivers a dialog and
    // then completes finds the flag set and skips `none`; one that completes empty runs it.
    auto delivered = std::make_shared<bool>(false);
    shown
        .Subscribe(
            [delivered, onDialog = std::move(onDialog)](D* dialog) {
                *delivered = true;
                onDialog(*dialog);
            },
            nullptr,
            [delivered, none = std::move(none)] {
                if (!*delivered) none();
            })
        .AddTo(engine);
}

// Runs `step` at each press of one button for as long as the dialog lives; ignoring a second press
// is up to the step. The Yes of InputDialog carries the typed names instead of a Unit, so it is
// subscribed to separately.
template <typename D>
void OnPress(D& dialog, bool yes, std::function<void()> step) {
    auto presses = yes ? dialog.OnClickYesAsObservable() : dialog.OnClickNoAsObservable();
    presses.Subscribe([step = std::move(step)](rx::Unit) { step(); }).AddTo(dialog);
}

// The caller has already used up Take at the press that led here, so the callbacks go straight to
// Finish. They share ownership of the answer, which therefore outlives the dialog while the video
// runs.
void RewardVideo(const std::shared_ptr<Answer>& answer, const std::string& tag,
                 engine::SceneObject& dialogParent, scenario::ScenarioEngine& engine) {
    Scripts::RewardVideoFlow::Request request;
    request.tag = tag;
    request.dialogParent = engine::Handle<engine::SceneObject>(&dialogParent);
    request.onSuccess = [answer] { answer->Finish(answer->yes); };
    request.onError = [answer] { answer->Finish(answer->no); };
    // Closed before its reward: taken as a No, so the story does not wait with nothing shown.
    request.onOtherFailure = [answer](const std::string&) { answer->Finish(answer->no); };
    Scripts::RewardVideoFlow::Show(std::move(request)).AddTo(engine);
}

}  // namespace

CustomCommandShowDialog::CustomCommandShowDialog(const scenario::CommandRow& row,
                                                 engine::Handle<engine::SceneObject> transform)
    : ScenarioCommand(row),
      _dialogType(row.Arg(1)),
      _transform(std::move(transform)),
      kind_(KindOf(_dialogType)) {
    // A label that does not parse must not stop the command from being built. Its message is
    // logged now and kept for Lint, and the label is left unassigned.
    auto label = [&](std::string_view column, std::string& out) {
        try {
            out = row.ParseLabel(column);
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
            labelErrors_.emplace_back(e.what());
        }
    };
    // A column the kind has no button for is not parsed, so its content cannot raise an error: a
    // Notice has no Yes, an InputName no No.
    if (kind_ != Kind::Notice) label("Arg2", _yesJumpLabel);
    if (kind_ != Kind::InputName) label("Arg3", _noJumpLabel);
}

// The match is exact, and an unknown name falls to Other, whose dialog comes from the parameter
// table. Names that share a kind still differ later, because Arg1 itself remains the table key and
// the video's tag.
CustomCommandShowDialog::Kind CustomCommandShowDialog::KindOf(const std::string& type) {
    if (type == "InputName") return Kind::InputName;
    if (type == "Review") return Kind::Review;
    if (type == "ResetToday") return Kind::ResetToday;
    if (type == "EndPart") return Kind::EndPart;
    if (type == "CharaEvent") return Kind::CharaEvent;
    if (type == "RewardSelection" || type == "RewardByteSelection") return Kind::Reward;
    if (type == "StaminaMax" || type == "CoinEmpty") return Kind::Notice;
    return Kind::Other;
}

// The kinds left out, Review, ResetToday, EndPart and CharaEvent, open dialogs of their own
// without a Setting read from the parameters.
bool CustomCommandShowDialog::UsesTable(Kind kind) {
    return kind == Kind::InputName || kind == Kind::Reward || kind == Kind::Notice ||
           kind == Kind::Other;
}

namespace {

// Which buttons lead anywhere: InputName gives yes without no, Notice gives no without yes, and
// with both flags false both buttons count.
DialogTable::Answers AnswersOf(bool inputName, bool notice) {
    return {.yes = !notice, .no = !inputName};
}

}  // namespace

// Lint and Open share this check, so they report a fault in the same words. The last argument is
// false for Other alone, the kind unknown names fall into.
std::optional<std::string> CustomCommandShowDialog::TableFault(
    const std::string& type, Kind kind, const scenario::ScenarioParams& params) {
    return DialogTable::Fault(params, type,
                              AnswersOf(kind == Kind::InputName, kind == Kind::Notice),
                              kind != Kind::Other);
}

// Reward leaves out its Arg2 label, which Lint checks itself. Labels are returned even when empty.
std::vector<std::string> CustomCommandShowDialog::JumpLabels() const {
    switch (kind_) {
        case Kind::Notice:
        case Kind::Reward:
            return {_noJumpLabel};
        case Kind::InputName:
            return {_yesJumpLabel};
        default:
            return {_yesJumpLabel, _noJumpLabel};
    }
}

void CustomCommandShowDialog::Lint(const scenario::LintContext& context,
                                   std::vector<std::string>& problems) const {
    problems.insert(problems.end(), labelErrors_.begin(), labelErrors_.end());
    // The parser checks the jump labels; the video's way on is not one of them.
    if (kind_ == Kind::Reward && !_yesJumpLabel.empty() && context.script &&
        !context.script->KnowsLabel(_yesJumpLabel))
        problems.push_back(ToErrorString("ShowDialog: the label '" + _yesJumpLabel +
                                         "' (Arg2, after the video) does not exist"));
    // The remaining checks read the parameter table, which the other kinds do not use.
    if (!UsesTable(kind_)) return;
    // A fault ends the check here, so the button test below only sees an entry that passed.
    if (std::optional<std::string> fault = TableFault(_dialogType, kind_, context.params)) {
        problems.push_back(ToErrorString(*fault));
        return;
    }
    if (std::optional<std::string> dead = DialogTable::DeadButton(
            DialogTable::Read(context.params, _dialogType),
            AnswersOf(kind_ == Kind::InputName, kind_ == Kind::Notice), _dialogType))
        problems.push_back(ToErrorString(*dead));
}

void CustomCommandShowDialog::DoCommand(scenario::ScenarioEngine& engine) {
    // The Ask carries all that Open needs, the row's place for log lines included, so a later
    // callback can ask again without this command object.
    Ask ask{.type = _dialogType,
            .kind = kind_,
            .yes = _yesJumpLabel,
            .no = _noJumpLabel,
            .transform = _transform,
            .where = ToErrorString("")};
    Open(ask, scenario::WaitTicket(engine));
}

void CustomCommandShowDialog::Open(const Ask& ask, const scenario::WaitTicket& ticket) {
    scenario::ScenarioEngine* engine = ticket.Engine();
    // Without an engine there is no story left to continue.
    if (!engine) return;
    scenario::ScenarioParams& params = engine->Params();
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(engine->GetWorld());
    engine::SceneObject* found = ask.transform.Get();
    // Falls back from the given parent to the scenario UI, then to the engine's own object, so
    // there is a place for the dialog even in a scene without either. The separate uiParent serves
    // ResetToday and CharaEvent.
    if (!found) found = ui ? &ui->Transform() : &engine->Owner();
    engine::SceneObject& parent = *found;
    engine::SceneObject& uiParent = ui ? ui->UiParent() : parent;

    // Shared, because the button and video callbacks run long after Open has returned.
    auto answer = std::make_shared<Answer>();
    answer->ticket = ticket;
    answer->yes = ask.yes;
    answer->no = ask.no;
    // No dialog means no press, so Take is not needed; the empty label takes the story to the next
    // row without a jump.
    auto noDialog = [answer] { answer->Finish({}); };
    auto onNo = [answer] {
        if (answer->Take()) answer->Finish(answer->no);
    };

    Setting setting;
    if (UsesTable(ask.kind)) {
        if (std::optional<std::string> fault = TableFault(ask.type, ask.kind, params)) {
            engine::Log::Error(ask.where + *fault);
            // Ending the wait right here would come before the wait step after the row has
            // started.
            GoOnAtEndOfFrame(ticket, *engine);
            return;
        }
        setting = DialogTable::Read(params, ask.type);
        const DialogTable::Answers answers =
            AnswersOf(ask.kind == Kind::InputName, ask.kind == Kind::Notice);
        // Milder than a fault: the line is logged, the title of the button without an answer is
        // dropped, and the dialog is still shown. A Notice with a Yes title loses that title.
        if (std::optional<std::string> dead = DialogTable::DeadButton(setting, answers, ask.type)) {
            engine::Log::Error(ask.where + *dead);
            if (!answers.yes) setting.YesButtonTitle.reset();
            if (!answers.no) setting.NoButtonTitle.reset();
        }
    }

    switch (ask.kind) {
        case Kind::InputName: {
            Present<Scripts::UI::InputDialog>(
                Scripts::UI::InputDialog::ShowAsObservable(parent, setting), *engine,
                [answer, e = engine::Handle<scenario::ScenarioEngine>(engine)](
                    Scripts::UI::InputDialog& dialog) {
                    // The names stored so far, so a second asking starts from them.
                    if (scenario::ScenarioEngine* now = e.Get()) {
                        const scenario::ScenarioParams& p = now->Params();
                        // A field is only filled when its name is stored and the dialog has that
                        // field; otherwise it stays as it is.
                        if (auto last = p.GetString(kLastName); last && dialog._inputField1)
                            dialog._inputField1->SetText(*last);
                        if (auto first = p.GetString(kFirstName); first && dialog._inputField2)
                            dialog._inputField2->SetText(*first);
                    }
                    dialog.OnClickYesAsObservable()
                        .Subscribe([answer](const std::array<std::string, 2>& name) {
                            if (!answer->Take()) return;
                            if (scenario::ScenarioEngine* now = answer->ticket.Engine()) {
                                scenario::ScenarioParams& p = now->Params();
                                // Stored before Finish, so the rows the story goes on to can
                                // already read them. "A" and "B" give a player_name of "A B".
                                p.SetString(kLastName, name[0]);
                                p.SetString(kFirstName, name[1]);
                                p.SetString(kPlayerName, name[0] + " " + name[1]);
                            }
                            answer->Finish(answer->yes);
                        })
                        .AddTo(dialog);
                },
                noDialog);
            return;
        }
        case Kind::Review:
            Present<Scripts::UI::ReviewDialog>(
                Scripts::UI::ReviewDialog::ShowAsObservable(parent), *engine,
                [answer, onNo](Scripts::UI::ReviewDialog& dialog) {
                    OnPress(dialog, true, [answer] {
                        if (answer->Take()) answer->Finish(answer->yes);
                    });
                    OnPress(dialog, false, onNo);
                },
                // Not asked again once reviewed: the story takes the way of no request (the
                // thanks belong to the moment of the review).
                [answer] {
                    // If no review is on record, the dialog itself did not come, and the empty
                    // label leads to the next row.
                    answer->Finish(SNS::ReviewButton::IsReviewed() ? answer->no : std::string());
                });
            return;
        case Kind::ResetToday: {
            // Hidden before the dialog is asked for and kept hidden through the video; the
            // handlers below all end in Finish, which brings it back.
            answer->header = DialogHeaderSwitch::Hide(engine->GetWorld());
            engine::Handle<engine::SceneObject> videoParent(&parent);
            engine::Handle<scenario::ScenarioEngine> e(engine);
            Present<Scripts::UI::ResetDialog>(
                Scripts::UI::ResetDialog::ShowAsObservable(uiParent, Type::ResetToday), *engine,
                [answer, onNo, videoParent, e, type = ask.type](Scripts::UI::ResetDialog& dialog) {
                    OnPress(dialog, true, [answer, videoParent, e, type] {
                        // Taken at the press, while Finish waits for the video's result, so
                        // further presses in between do nothing.
                        if (!answer->Take()) return;
                        engine::SceneObject* p = videoParent.Get();
                        scenario::ScenarioEngine* now = e.Get();
                        // With the parent or the engine gone no video can be shown, so the press
                        // counts as a No.
                        if (!p || !now) return answer->Finish(answer->no);
                        RewardVideo(answer, type, *p, *now);
                    });
                    OnPress(dialog, false, onNo);
                },
                noDialog);
            return;
        }
        case Kind::EndPart:
        case Kind::Reward: {
            engine::Handle<engine::SceneObject> videoParent(&parent);
            engine::Handle<scenario::ScenarioEngine> e(engine);
            // EndPart and Reward differ only in the dialog they show; the Yes of both leads to
            // this step, with Arg1 as the video's tag.
            auto watch = [answer, videoParent, e, type = ask.type] {
                if (!answer->Take()) return;
                engine::SceneObject* p = videoParent.Get();
                scenario::ScenarioEngine* now = e.Get();
                if (!p || !now) return answer->Finish(answer->no);
                RewardVideo(answer, type, *p, *now);
            };
            if (ask.kind == Kind::EndPart) {
                Present<Scripts::UI::EndPartDialog>(
                    Scripts::UI::EndPartDialog::ShowAsObservable(parent, Type::ResetToday), *engine,
                    [watch, onNo](Scripts::UI::EndPartDialog& dialog) {
                        OnPress(dialog, true, watch);
                        OnPress(dialog, false, onNo);
                    },
                    noDialog);
            } else {
                Present<Dialog>(
                    Dialog::ShowAsObservable(parent, setting), *engine,
                    [watch, onNo](Dialog& dialog) {
                        OnPress(dialog, true, watch);
                        OnPress(dialog, false, onNo);
                    },
                    noDialog);
            }
            return;
        }
        case Kind::CharaEvent: {
            engine::Handle<engine::SceneObject> coinParent(&parent);
            Present<Scripts::UI::CharaEventDialog>(
                Scripts::UI::CharaEventDialog::ShowAsObservable(uiParent, Type::CharaEvent),
                *engine,
                [answer, onNo, coinParent, ask](Scripts::UI::CharaEventDialog& dialog) {
                    OnPress(dialog, true, [answer, coinParent, ask] {
                        if (!answer->Take()) return;
                        scenario::ScenarioEngine* now = answer->ticket.Engine();
                        if (!now) return;
                        scenario::ScenarioParams& p = now->Params();
                        // A balance that was never set counts as 0.
                        const int money = p.GetInt(kMoney).value_or(0);
                        // A balance equal to the cost is enough and leaves 0. The new balance is
                        // written before Finish, so the rows that follow see it.
                        if (money >= CharaEventCost) {
                            p.SetInt(kMoney, money - CharaEventCost);
                            return answer->Finish(answer->yes);
                        }
                        engine::SceneObject* at = coinParent.Get();
                        // Without the old parent the notice is skipped; Open then looks for
                        // another parent itself.
                        if (!at) return Open(ask, answer->ticket);
                        // Too few coins: told so, then asked again; nothing is written.
                        Present<Dialog>(
                            Dialog::ShowAsObservable(*at, Type::CoinEmpty), *now,
                            [answer, ask](Dialog& coinEmpty) {
                                // This Answer is used up, so closing the notice opens a new round
                                // with the same ticket: the story keeps waiting, the balance is
                                // read afresh, and No remains the way out without paying.
                                OnPress(coinEmpty, false,
                                        [answer, ask] { Open(ask, answer->ticket); });
                            },
                            [answer, ask] { Open(ask, answer->ticket); });
                    });
                    OnPress(dialog, false, onNo);
                },
                noDialog);
            return;
        }
        case Kind::Notice:
            // Only the No button is wired, matching the single label a Notice parses.
            Present<Dialog>(
                Dialog::ShowAsObservable(parent, setting), *engine,
                [onNo](Dialog& dialog) { OnPress(dialog, false, onNo); }, noDialog);
            return;
        case Kind::Other:
            Present<Dialog>(
                Dialog::ShowAsObservable(parent, setting), *engine,
                [answer, onNo](Dialog& dialog) {
                    // Both buttons lead to their labels directly, with no video or payment
                    // between.
                    OnPress(dialog, true, [answer] {
                        if (answer->Take()) answer->Finish(answer->yes);
                    });
                    OnPress(dialog, false, onNo);
                },
                noDialog);
            return;
    }
}

}  // namespace ADV
