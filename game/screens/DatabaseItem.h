#pragma once
// One entry of the database collection: a CollectionItem over "DatabaseTbl{}". Unlocked, a
// press opens the database menu's detail view on it; paid for, the whole list is rebuilt.
#include <string_view>

#include "game/screens/CollectionItem.h"

namespace engine {
class ComponentRegistry;
}

namespace Scripts::UI {

class DatabaseItem : public CollectionItem {
public:
    static constexpr std::string_view TableNameWithBraces = "DatabaseTbl{}";

    // "DatabaseItem": CollectionItem's fields.
    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    std::string_view TableBase() const override { return "DatabaseTbl"; }
    void ShowDetail() override;
    void Refresh(const scenario::ParamRow& row) override;
};

}  // namespace Scripts::UI
