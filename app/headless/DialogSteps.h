#pragma once
// The driver steps that open and check the game's dialogs:
//
//   dialog CoinEmpty                     a Dialog of a built-in type (any of the nineteen)
//   dialog text "TITLE" "MESSAGE" "YES" "NO" ["YES-SUB" "NO-SUB"]
//                                        a Dialog of that setting; \n is a line break, an
//                                        empty button title hides the button
//   dialog input | login first|normal | reset | end-part | chara-event | review
//                                        the name, login, story and review dialogs, as the game
//                                        opens them
//   expect-dialog TEXT                   an open dialog's transcript line contains TEXT
//   expect-no-dialog [TEXT]              no open dialog (or none whose line contains TEXT)
//
// A dialog opens under the ScenarioUi root (the reset and character-event ones under
// its UI parent, as the game does); the step runs frames until the dialog is there, at most
// 10 seconds, so the first show's template load is waited for; a review request that the
// game declines (the player has reviewed) is the line "dialog review: none shown". Answer
// with `tap`.
// Not supported: the callers' reactions (a dialog opened here has no caller: a press only
// closes it).
namespace app {

class DriverStepRegistry;

class DialogSteps {
public:
    static void Register(DriverStepRegistry& registry);
};

}  // namespace app
