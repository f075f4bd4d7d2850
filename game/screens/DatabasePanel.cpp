/*
 * Shows the description and picture of whichever row is put into Table. Bind connects the back
 * button and Table once; from then on a new row in Table runs Show, which sets the text at once
 * and fills in the picture when its load delivers. Back closes this view and then reopens the
 * menu.
 */
#include "game/screens/DatabasePanel.h"

#include <memory>
#include <string>

#include "game/screens/CollectionMenu.h"
#include "game/screens/CollectionPicture.h"
#include "game/screens/DatabaseMenuPanel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/params/ParamRow.h"

namespace Scripts::UI {

void DatabasePanel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<DatabasePanel>("DatabasePanel")
        .Base<scenario::ScreenView>()
        .Field("_imgStill", &DatabasePanel::_imgStill)
        .Field("_btnBack", &DatabasePanel::_btnBack)
        .Field("_textDiscription", &DatabasePanel::_textDiscription)
        .Field("_databaseMenuPanel", &DatabasePanel::_databaseMenuPanel);
}

DatabaseMenuPanel* DatabasePanel::Menu() {
    return CollectionMenu::FindScreen(*this, _databaseMenuPanel);
}

void DatabasePanel::Bind() {
    // Start and OnOpenScreen both call this; a second pass would subscribe everything twice.
    if (bound_) return;
    bound_ = true;
    if (engine::Button* back = _btnBack.Get())
        back->OnClick()
            .Subscribe([this](rx::Unit) {
                Close();
                if (DatabaseMenuPanel* menu = Menu()) menu->Reopen();
            })
            .AddTo(*this);
    Table.AsObservable()
        .Subscribe([this](const scenario::ParamRow* row) {
            // Table starts as null, meaning no entry is chosen yet.
            if (row) Show(*row);
        })
        .AddTo(*this);
}

void DatabasePanel::Show(const scenario::ParamRow& row) {
    // Hidden until the new texture arrives, so the previous entry's picture does not stand beside
    // the new description.
    if (engine::RawImage* still = _imgStill.Get()) still->SetEnabled(false);
    if (engine::TextLabel* text = _textDiscription.Get())
        text->SetText(CollectionMenu::CellText(row, "Description"));
    CollectionPicture::Load(
        *this, {"Texture", CollectionMenu::CellText(row, "Path")},
        [image = _imgStill](const std::shared_ptr<const engine::Texture>& texture) {
            // The image may be gone by the time the texture arrives, so the handle is asked again.
            if (engine::RawImage* still = image.Get()) {
                still->SetEnabled(true);
                still->SetTexture(texture);
            }
        });
}

}  // namespace Scripts::UI
