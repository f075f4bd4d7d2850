#pragma once
// The start selection: continue the auto-saved game, start a new one, the two collections
// once they are unlocked, and back to the title. Each opening also pays the login bonus,
// which fills over nine hours and can be tripled by a rewarded video.
//
//   title.startSelectPanel->Open(&title);
//   StartSelectPanel::LoginBounsMoney(lastBonus);   // 0 .. 2500 coins
//
// The bonus dialog is offered from 200 coins; a first login gets its own dialog (10000 coins
// after a video, No only stamps). The panel takes the dialog's buttons one second after it
// showed, so a press before that only closes it and the next opening offers it again. A video
// that fails opens the panel again, and with it the same offer. `engine` left unset is found
// in the loaded scenes; `mainGame` and `title` among the ScenarioUi's screens. The continue
// button and the collections' locks are read again at every showing, a Back to the panel too;
// a collection opens over the panel (CollectionButtons).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/screens/CollectionButtons.h"
#include "platform/engine/Button.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/scenario/screens/ScreenView.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class MainGameScreen;
class ScenarioEngine;
}  // namespace scenario

namespace Scripts::UI {
class LoginDialog;
}

class TitleView;

class StartSelectPanel : public scenario::ScreenView {
public:
    static constexpr int32_t LoginBonusMax = 2500;
    static constexpr int32_t LoginBonusMin = 200;
    static constexpr int32_t FirstLoginBonus = 10000;
    static constexpr std::string_view BonusMessage =
        "『{0}コイン』が溜まりました\n3倍にして受け取りますか？";
    static constexpr double DialogButtonDelaySeconds = 1.0;

    scenario::ScenarioEngine* Engine();

    void Open(scenario::ScreenView* opener = nullptr) override;

    // The rewarded video flow with its error dialogs under the panel; onError runs as soon as
    // an error dialog is open, and for a video closed early.
    void ShowRewardAd(const std::string& tag, std::function<void()> onComplete,
                      std::function<void()> onError);

    // Minutes since `date` over 540, at most 1, times 2500, truncated (negative when the
    // clock went back).
    static int32_t LoginBounsMoney(engine::DateTime date);
    // The same against a given moment.
    static int32_t LoginBounsMoney(engine::DateTime date, engine::DateTime now);

    // "StartSelectPanel": ScreenView's fields and the ones below.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<engine::Button> _btnContinue;
    engine::Handle<engine::Button> _btnStart;
    engine::Handle<engine::Button> _btnGallery;
    engine::Handle<engine::Button> _btnCatalog;
    engine::Handle<engine::Button> _btnBack;
    std::string _audioCoinGet;
    engine::Handle<engine::SceneObject> _imgGallery;
    engine::Handle<engine::SceneObject> _imgGalleryLock;
    engine::Handle<engine::SceneObject> _imgCatalog;
    engine::Handle<engine::SceneObject> _imgCatalogLock;
    engine::Handle<scenario::MainGameScreen> mainGame;
    engine::Handle<TitleView> title;
    engine::Handle<scenario::ScreenView> DatabaseMenuPanel;
    engine::Handle<scenario::ScreenView> CostumeMenuPanel;

    const rx::ReactiveProperty<bool>& IsReleasedDatabase() const {
        return collections_.IsReleasedDatabase();
    }
    const rx::ReactiveProperty<bool>& IsReleasedCostume() const {
        return collections_.IsReleasedCostume();
    }

protected:
    void Start() override { Bind(); }
    void OnOpenScreen() override;

private:
    void Bind();
    bool HasAutoSave();
    bool Flag(std::string_view name);
    void DrawUnderTheHeader();
    void LoginBonus();
    void FirstLogin();
    void Bonus(int32_t coin);
    // Hands `dialog` to `take` one second from now, if it is still there.
    void TakeButtonsLater(Scripts::UI::LoginDialog& dialog,
                          std::function<void(Scripts::UI::LoginDialog&)> take);
    void Pay(int32_t coins);
    void OnContinue();
    void OnStart();
    void OnBack();

    CollectionButtons collections_{CollectionButtons::Opening::OverTheScreen};
    bool bound_ = false;
};
