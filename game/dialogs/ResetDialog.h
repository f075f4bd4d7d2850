#pragma once
// The dialog of the daily reset notice: a FadingDialog with its own template and cache.
//
//   Scripts::UI::ResetDialog::ShowAsObservable(ui, Dialog::Setting::Type::ResetToday)
//       .Subscribe([this](Scripts::UI::ResetDialog* dialog) {
//           dialog->OnClickYesAsObservable().Subscribe([this] { GoOn(); }).AddTo(*this);
//       })
//       .AddTo(*this);
//
// Not supported: anything beyond FadingDialog (see there).
#include "game/dialogs/FadingDialog.h"

namespace Scripts::UI {

class ResetDialog : public FadingDialog {
public:
    static constexpr const char* TemplatePath = "Prefabs/DialogReset";

    static rx::Observable<ResetDialog*> ShowAsObservable(engine::SceneObject& parent,
                                                         Setting::Type type);
    static rx::Observable<ResetDialog*> ShowAsObservable(engine::SceneObject& parent,
                                                         const Setting& setting);

    // "ResetDialog": Dialog's fields and _animator.
    static void RegisterType(engine::ComponentRegistry& registry);
};

}  // namespace Scripts::UI
