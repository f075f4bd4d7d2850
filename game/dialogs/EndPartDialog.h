#pragma once
// The dialog of the end of a part of the story: a FadingDialog with its own template and cache.
//
//   Scripts::UI::EndPartDialog::ShowAsObservable(ui, Dialog::Setting::Type::ResetToday)
//       .Subscribe([this](Scripts::UI::EndPartDialog* dialog) {
//           dialog->OnClickYesAsObservable().Subscribe([this] { GoOn(); }).AddTo(*this);
//       })
//       .AddTo(*this);
//
// Not supported: anything beyond FadingDialog (see there).
#include "game/dialogs/FadingDialog.h"

namespace Scripts::UI {

class EndPartDialog : public FadingDialog {
public:
    static constexpr const char* TemplatePath = "Prefabs/DialogEndPart";

    static rx::Observable<EndPartDialog*> ShowAsObservable(engine::SceneObject& parent,
                                                           Setting::Type type);
    static rx::Observable<EndPartDialog*> ShowAsObservable(engine::SceneObject& parent,
                                                           const Setting& setting);

    // "EndPartDialog": Dialog's fields and _animator.
    static void RegisterType(engine::ComponentRegistry& registry);
};

}  // namespace Scripts::UI
