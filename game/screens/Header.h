#pragma once
// The bar over the story: the coin balance, stamina as a row of icons with its timer, the
// story's weekday picture and day number, a button that offers the stamina recovery video and
// one that opens the game's menu. It shows GameManager's live values and has two duties of its
// own: it caps the coin balance at GameManager::MaxMoney and it opens the recovery offer.
//
//   header._textMoney = moneyLabel;            // the scene sets these
//   header._spriteWeeks = {sun, mon, thu, wed, tue, fri, sat};   // in StringWeeks' order
//   header.SpriteWeek("TUE");                  // the fifth picture
//
// It subscribes to GameManager's four properties when it starts, for its whole life, and to the
// ScenarioUi header switch when it is created (the switch turns its object on and off; the
// "ShowHeader" command does the same directly), so the bar must be laid out active and the
// ScenarioUi be there by then: a UI root made later is not heard. A balance over the cap is written
// back to "Money" only while the bar is shown: a balance that went over it while the bar was hidden
// is corrected when the bar shows again. Values the manager holds before its first poll (-1 and the
// empty weekday) change nothing on the bar.
// `_drawnAbove` names the sibling the bar is drawn just above (the main game screen), so the
// screens opened over the game cover it and the story does not.
// Not supported: more than one header per scene (each caps on its own, harmlessly).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextLabel.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
}

class Header : public engine::Component {
public:
    // GameManager's seven texts, in its order ("THU" third, "TUE" fifth): the pictures follow it.
    static constexpr std::array<std::string_view, 7> StringWeeks = Others::GameManager::StringWeeks;
    static constexpr engine::Color IconOn{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color IconOff{0.5f, 0.5f, 0.5f, 1.0f};

    // The engine in the loaded scenes, found on first use when `engine` is unset.
    scenario::ScenarioEngine* Engine();

    // The picture of `_spriteWeeks` at the position of `week` in StringWeeks; null for a text
    // that is not one of the seven or a position the list does not reach.
    std::shared_ptr<const engine::Sprite> SpriteWeek(std::string_view week) const;

    // The recovery offer the button makes: StaminaMax when the bar is full, StaminaRecovered
    // when today's video was watched, else StaminaRecover whose Yes starts the video.
    void OfferRecovery();
    // The menu over the game, through the main game's quick menu (which holds the story while
    // it is open); nothing when no game is open or another screen is over it.
    void OpenMenu();

    // "Header" with its fields.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<engine::TextLabel> _textMoney;
    engine::Handle<engine::TextLabel> _textStaminaTime;
    std::vector<engine::Handle<engine::Image>> _imagesStaminaIcon;
    std::vector<std::shared_ptr<const engine::Sprite>> _spriteWeeks;
    engine::Handle<engine::Image> _imageWeekly;
    engine::Handle<engine::TextLabel> _textDay;
    engine::Handle<engine::Button> _buttonRecovery;
    engine::Handle<engine::Button> _buttonMenu;
    std::string _drawnAbove;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void ShowMoney(int32_t money);
    void ShowStamina(int32_t stamina);
    void ShowWeekly(const std::string& week);
    void ShowTimer(const std::string& text);
    void PlaceAbove();

    bool started_ = false;
    // A recovery dialog asked for and not gone yet: a second press opens no second one.
    bool offerPending_ = false;
    engine::Handle<engine::Object> offer_;
};
