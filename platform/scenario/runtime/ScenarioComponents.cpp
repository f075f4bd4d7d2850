/*
 * Fills a component registry with the scenario types, tying each template field name to the C++
 * member that receives it. The screens listed here name ScreenView as their base, directly or
 * through DownloadScreen, while the two dialogs have a base chain of their own. One lookup at the
 * top decides for the whole set, so a second call adds nothing. Types with a RegisterType of their
 * own add themselves at the end.
 */
#include "platform/scenario/runtime/ScenarioComponents.h"

#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioStarter.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/BacklogScreen.h"
#include "platform/scenario/screens/ClickWaitMark.h"
#include "platform/scenario/screens/ConfigScreen.h"
#include "platform/scenario/screens/DownloadScreen.h"
#include "platform/scenario/screens/DownloadWaitScreen.h"
#include "platform/scenario/screens/GalleryScreen.h"
#include "platform/scenario/screens/LeftOutOfThumbnail.h"
#include "platform/scenario/screens/LoadScreen.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/QuickMenu.h"
#include "platform/scenario/screens/SaveScreen.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/screens/ScreenView.h"
#include "platform/scenario/screens/SelectionView.h"
#include "platform/scenario/screens/SystemDialog.h"
#include "platform/scenario/screens/SystemDialog2Button.h"
#include "platform/scenario/screens/TitleScreen.h"

namespace scenario {

// A new component type needs its entry here, below the check at the top. The quoted names are what
// templates write, so renaming a C++ member must leave its string alone, or the fields in existing
// templates no longer match.
void RegisterScenarioComponents(engine::ComponentRegistry& registry) {
    // ScreenView stands for the whole set: once it is found, nothing below runs, not even the
    // separate check for ScenarioEngine. A registry that got ScreenView some other way would
    // therefore miss all the rest.
    if (registry.Find("ScreenView")) return;

    registry.Register<ScreenView>("ScreenView").Field("_isTitle", &ScreenView::_isTitle);
    registry.Register<ScreenManager>("ScreenManager");
    // ScreenView goes in ahead of the types that name it as their base, so it is already there
    // when they are added. Its own field is listed once, with ScreenView, and not again for each
    // screen.
    registry.Register<MainGameScreen>("MainGameScreen")
        .Base<ScreenView>()
        .Field("_messageWindow", &MainGameScreen::_messageWindow)
        .Field("_textMessage", &MainGameScreen::_textMessage)
        .Field("_nameBox", &MainGameScreen::_nameBox)
        .Field("_textName", &MainGameScreen::_textName);
    registry.Register<TitleScreen>("TitleScreen")
        .Base<ScreenView>()
        .Field("mainGame", &TitleScreen::mainGame)
        .Field("config", &TitleScreen::config)
        .Field("load", &TitleScreen::load)
        .Field("gallery", &TitleScreen::gallery)
        .Field("_btnStart", &TitleScreen::_btnStart)
        .Field("_btnContinue", &TitleScreen::_btnContinue)
        .Field("_btnLoad", &TitleScreen::_btnLoad)
        .Field("_btnConfig", &TitleScreen::_btnConfig)
        .Field("_btnGallery", &TitleScreen::_btnGallery)
        .Field("_textTitle", &TitleScreen::_textTitle)
        .Field("_startLabel", &TitleScreen::_startLabel);
    registry.Register<ConfigScreen>("ConfigScreen")
        .Base<ScreenView>()
        .Field("_sliderTextSpeed", &ConfigScreen::_sliderTextSpeed)
        .Field("_sliderAutoSpeed", &ConfigScreen::_sliderAutoSpeed)
        .Field("_sliderBgm", &ConfigScreen::_sliderBgm)
        .Field("_sliderSe", &ConfigScreen::_sliderSe)
        .Field("_sliderVoice", &ConfigScreen::_sliderVoice)
        .Field("_sliderWindowOpacity", &ConfigScreen::_sliderWindowOpacity)
        .Field("_btnSkipRead", &ConfigScreen::_btnSkipRead)
        .Field("_btnSkipAll", &ConfigScreen::_btnSkipAll)
        .Field("_textSample", &ConfigScreen::_textSample)
        .Field("_sampleText", &ConfigScreen::_sampleText)
        .Field("_btnBack", &ConfigScreen::_btnBack)
        .Field("_textTextSpeed", &ConfigScreen::_textTextSpeed)
        .Field("_textBgm", &ConfigScreen::_textBgm)
        .Field("_textSe", &ConfigScreen::_textSe)
        .Field("_textVoice", &ConfigScreen::_textVoice)
        .Field("_textAutoSpeed", &ConfigScreen::_textAutoSpeed)
        .Field("_textWindowOpacity", &ConfigScreen::_textWindowOpacity);
    registry.Register<LoadScreen>("LoadScreen")
        .Base<ScreenView>()
        .Field("_list", &LoadScreen::_list)
        .Field("_textEmpty", &LoadScreen::_textEmpty)
        .Field("_btnBack", &LoadScreen::_btnBack)
        .Field("_rowHeight", &LoadScreen::_rowHeight);
    registry.Register<GalleryScreen>("GalleryScreen")
        .Base<ScreenView>()
        .Field("_eventPictures", &GalleryScreen::_eventPictures)
        .Field("_picturePrefix", &GalleryScreen::_picturePrefix)
        .Field("_list", &GalleryScreen::_list)
        .Field("_btnBack", &GalleryScreen::_btnBack)
        .Field("_textEmpty", &GalleryScreen::_textEmpty)
        .Field("_columns", &GalleryScreen::_columns)
        .Field("_cellAspect", &GalleryScreen::_cellAspect);
    registry.Register<SaveScreen>("SaveScreen")
        .Base<ScreenView>()
        .Field("_list", &SaveScreen::_list)
        .Field("_btnBack", &SaveScreen::_btnBack)
        .Field("_slotCount", &SaveScreen::_slotCount)
        .Field("_rowHeight", &SaveScreen::_rowHeight);
    // Has no fields to set, so a template only has to name the type.
    registry.Register<LeftOutOfThumbnail>("LeftOutOfThumbnail");
    registry.Register<DownloadScreen>("DownloadScreen")
        .Base<ScreenView>()
        .Field("_progressBar", &DownloadScreen::_progressBar)
        .Field("_textProgress", &DownloadScreen::_textProgress)
        .Field("_btnClose", &DownloadScreen::_btnClose);
    // Lists no fields of its own: the progress bar, its text and the close button are members of
    // DownloadScreen, which in turn builds on ScreenView.
    registry.Register<DownloadWaitScreen>("DownloadWaitScreen").Base<DownloadScreen>();
    registry.Register<SystemDialog>("SystemDialog")
        .Field("_textMessage", &SystemDialog::_textMessage)
        .Field("_textButton", &SystemDialog::_textButton)
        .Field("_button", &SystemDialog::_button);
    // Only the second button's two fields are listed, since the message and the first button
    // belong to SystemDialog.
    registry.Register<SystemDialog2Button>("SystemDialog2Button")
        .Base<SystemDialog>()
        .Field("_textButtonNo", &SystemDialog2Button::_textButtonNo)
        .Field("_buttonNo", &SystemDialog2Button::_buttonNo);
    // The two dialog templates are bound with Resource and the other members with Field, so a
    // further template reference belongs with the first kind.
    registry.Register<ScenarioUi>("ScenarioUi")
        .Field("_uiParent", &ScenarioUi::_uiParent)
        .Field("_busyIndicator", &ScenarioUi::_busyIndicator)
        .Resource("_dialogTemplate", &ScenarioUi::_dialogTemplate)
        .Resource("_dialog2Template", &ScenarioUi::_dialog2Template)
        .Field("_headerVisible", &ScenarioUi::_headerVisible);
    registry.Register<ScenarioStarter>("ScenarioStarter")
        .Field("_engine", &ScenarioStarter::_engine)
        .Field("title", &ScenarioStarter::title)
        .Field("_dataFolder", &ScenarioStarter::_dataFolder);
    registry.Register<ScenarioSaves>("ScenarioSaves");
    // These four types register themselves, so a change to their fields belongs in their own
    // RegisterType and not in this list.
    SelectionView::RegisterType(registry);
    ClickWaitMark::RegisterType(registry);
    QuickMenu::RegisterType(registry);
    BacklogScreen::RegisterType(registry);
    // Looked up by itself, because a host may have registered the engine type before this call and
    // the ScreenView check says nothing about that.
    if (!registry.Find("ScenarioEngine")) ScenarioEngine::RegisterType(registry);
}

}  // namespace scenario
