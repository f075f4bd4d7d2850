/*
 * Wires the title's buttons to their actions and hands control to the next screen. Bind subscribes
 * the taps, from Start or from the first open, whichever comes first; each open then refreshes the
 * title text and the Continue button. Start and Continue close the title after the game or the
 * handler has agreed, while the other buttons go through Leave.
 */
#include "platform/scenario/screens/TitleScreen.h"

#include "platform/engine/Log.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace scenario {

void TitleScreen::SetContinueHandler(std::function<bool()> handler) {
    continue_ = std::move(handler);
    if (auto* b = _btnContinue.Get()) b->SetInteractable(static_cast<bool>(continue_));
}

void TitleScreen::OnOpenScreen() {
    Bind();
    MainGameScreen* game = mainGame.Get();
    ScenarioEngine* e = game ? game->Engine() : nullptr;
    if (auto* label = _textTitle.Get(); label && e && !e->Title().empty())
        label->SetText(e->Title());
    // The handler may have been set before the button handle was assigned, so its state is applied
    // again here.
    if (auto* b = _btnContinue.Get()) b->SetInteractable(static_cast<bool>(continue_));
}

void TitleScreen::Bind() {
    if (bound_) return;
    // Without this flag a second call would subscribe the buttons again, and one tap would run its
    // action twice.
    bound_ = true;
    auto bind = [this](const engine::Handle<engine::Button>& button, void (TitleScreen::*tap)()) {
        if (auto* b = button.Get())
            b->OnClick().Subscribe([this, tap](rx::Unit) { (this->*tap)(); }).AddTo(*this);
    };
    bind(_btnStart, &TitleScreen::OnTapStart);
    bind(_btnContinue, &TitleScreen::OnTapContinue);
    bind(_btnLoad, &TitleScreen::OnTapLoad);
    bind(_btnConfig, &TitleScreen::OnTapConfig);
    bind(_btnGallery, &TitleScreen::OnTapGallery);
}

std::string TitleScreen::StartLabel() {
    if (!_startLabel.empty()) return _startLabel;
    MainGameScreen* game = mainGame.Get();
    ScenarioEngine* e = game ? game->Engine() : nullptr;
    return e ? e->StartLabel() : std::string();
}

void TitleScreen::OnTapStart() {
    MainGameScreen* game = mainGame.Get();
    if (!game) {
        engine::Log::Error("TitleScreen: no mainGame screen to start");
        return;
    }
    // Started first: a label the engine refuses keeps the player on the title.
    if (game->StartNewGame(StartLabel())) Close();
}

void TitleScreen::OnTapContinue() {
    if (!continue_ || !continue_()) return;
    Close();
    if (auto* game = mainGame.Get()) game->Open();
}

void TitleScreen::Leave(ScreenView* to) {
    if (!to) return;
    Close();
    to->Open(this);
}

}  // namespace scenario
