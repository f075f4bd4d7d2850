#pragma once
// One foldable tab of the costume menu: a header with the date and, below it, the costumes of
// that date in table order. The header is taken once a second at most ("Pressed" fires and
// "IsOpened" turns over on the animator, whose fold moves the tabs below with it); "Value"
// holds the number of costumes.
//
//   tab.DateProperty.SetValueAndForceNotify("4月");   // the menu does this; ListUpdate runs
//
// A tab builds its items when it is first opened, not when its date arrives: a costume table
// of thousands of rows then costs its headers and the items of the tabs the player opens.
// Rebuilt later (after a purchase) while open, it builds them at once. Folded all the way,
// its body is switched off, so folded items can be neither pressed nor read.
// The tab starts as its animator's "IsOpened" default says (folded in the shipped one) and
// stays as the player left it when the menu is closed and opened again (an animator that is
// switched off and on starts over from its defaults).
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/TextLabel.h"
#include "platform/rx/ReactiveProperty.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ParamRow;
class ScenarioEngine;
}  // namespace scenario

namespace Scripts::UI {

class CostumeItemTab : public engine::Component {
public:
    static constexpr double HeaderThrottleSeconds = 1.0;

    scenario::ScenarioEngine* Engine();

    // The date's rows again: the title, the item count and (once opened) the items.
    void ListUpdate();
    // The items made so far (none while the tab has never been opened).
    size_t BuiltItems() const { return built_; }

    // "CostumeItemTab" with its fields.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<engine::Button> _button;
    engine::Handle<engine::SceneObject> _contentsParent;
    std::shared_ptr<const engine::Template> _itemPrefab;
    engine::Handle<engine::Animator> _animator;
    engine::Handle<engine::TextLabel> _textDate;
    rx::ReactiveProperty<std::string> DateProperty{std::string()};

protected:
    void Start() override;
    void Update() override;

private:
    bool IsOpened() const;
    void OnHeader();
    void BuildItems();

    std::vector<std::pair<std::string, const scenario::ParamRow*>> rows_;
    bool stale_ = false;  // rows_ not made into items yet
    bool opened_ = false;
    bool started_ = false;
    size_t built_ = 0;
};

}  // namespace Scripts::UI
