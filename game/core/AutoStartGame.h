#pragma once
// Starts a new game from the title once the title has been left alone for a while, for a
// phone that plays the story unattended (a shop's demo stand). Placed on the title's object,
// it is enabled and disabled with the title.
//
//   {"type": "AutoStartGame", "enabled": false, "fields": {"timeLimit": 30}}
//
// Each enable sets `time` to 0; every frame, once `time` exceeds `timeLimit`, it calls the
// title's OnTapStart, then adds the frame's duration. With a limit of 0 the start comes at the
// second frame: the first only counts. `title` left unset is the TitleView on the same object.
// The call repeats every frame for as long as the component stays enabled.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {
class ComponentRegistry;
}

class TitleView;

class AutoStartGame : public engine::Component {
public:
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<TitleView> title;
    float timeLimit = 0.0f;
    float time = 0.0f;

protected:
    void OnEnable() override { time = 0.0f; }
    void Update() override;
};
