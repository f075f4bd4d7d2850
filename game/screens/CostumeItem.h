#pragma once
// One costume of a tab: a CollectionItem over "CostumeTbl{}". Unlocked, a press opens the
// costume menu's detail view on it; paid for, the first tab of its date is rebuilt (so the
// item comes back unlocked) and no other tab is touched.
#include <string_view>

#include "game/screens/CollectionItem.h"

namespace engine {
class ComponentRegistry;
}

namespace Scripts::UI {

class CostumeItem : public CollectionItem {
public:
    static constexpr std::string_view TableNameWithBraces = "CostumeTbl{}";

    // "CostumeItem": CollectionItem's fields.
    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    std::string_view TableBase() const override { return "CostumeTbl"; }
    void ShowDetail() override;
    void Refresh(const scenario::ParamRow& row) override;
};

}  // namespace Scripts::UI
