#pragma once
// Marks the object of a chapter's start view in a scene; it has no behaviour of its own.
#include "platform/engine/Component.h"

namespace engine {
class ComponentRegistry;
}

class StartChapterView : public engine::Component {
public:
    static void RegisterType(engine::ComponentRegistry& registry);
};
