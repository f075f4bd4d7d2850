#pragma once
// One part-time job on offer: when it starts it draws a job of "JobTbl{}" among those whose
// "Stamina" is its `_useStamina`, each equally likely (MyExtentions::RandomGet on the run's
// seedable randomness), and shows the job's title and pay ("+1,500"; 0 shows "+"). It only
// shows: choosing, costs and pay belong to the story.
//
//   { "type": "ByteSelectionItem", "fields": { "_textName": "Name", "_textMoney": "Money",
//     "_useStamina": 2 } }
//
// No matching job (or no table) leaves both texts empty and logs an error naming the cost.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/TextLabel.h"
#include "platform/scenario/params/ParamTable.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
}

namespace Scripts::UI {

class ByteSelectionItem : public engine::Component {
public:
    static constexpr std::string_view TableName = "JobTbl{}";

    scenario::ScenarioEngine* Engine();

    // One row of `table` whose "Stamina" is `stamina`, drawn uniformly; none when no row is.
    static std::optional<scenario::ParamTable::Row> Draw(const scenario::ParamTable& table,
                                                         int32_t stamina);

    // "ByteSelectionItem" with the fields below.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<engine::TextLabel> _textName;
    engine::Handle<engine::TextLabel> _textMoney;
    int32_t _useStamina = 0;

protected:
    void Start() override;
};

}  // namespace Scripts::UI
