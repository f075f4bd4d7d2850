#pragma once
// The dialog of a character event's question: a FadingDialog with its own template and cache.
//
//   Scripts::UI::CharaEventDialog::ShowAsObservable(ui, Dialog::Setting::Type::ResetToday)
//       .Subscribe([this](Scripts::UI::CharaEventDialog* dialog) {
//           dialog->OnClickYesAsObservable().Subscribe([this] { GoOn(); }).AddTo(*this);
//       })
//       .AddTo(*this);
//
// Not supported: anything beyond FadingDialog (see there).
#include "game/dialogs/FadingDialog.h"

namespace Scripts::UI {

class CharaEventDialog : public FadingDialog {
public:
    static constexpr const char* TemplatePath = "Prefabs/DialogCharaEvent";

    static rx::Observable<CharaEventDialog*> ShowAsObservable(engine::SceneObject& parent,
                                                              Setting::Type type);
    static rx::Observable<CharaEventDialog*> ShowAsObservable(engine::SceneObject& parent,
                                                              const Setting& setting);

    // "CharaEventDialog": Dialog's fields and _animator.
    static void RegisterType(engine::ComponentRegistry& registry);
};

}  // namespace Scripts::UI
