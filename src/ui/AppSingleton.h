#pragma once

#include "app/CORVANE_Radio_a.h"
#include "controls/Announcer.h"
#include "controls/BarControl.h"
#include "controls/Button.h"
#include "controls/ImageControl.h"
#include "controls/ListControl.h"
#include "controls/NoticeControl.h"
#include "controls/RowModel.h"
#include "controls/SliderControl.h"
#include "controls/TabButtons.h"
#include "controls/ToggleControl.h"
#include "platform/qt/DialogHost.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

// Hands the application object that the composition root built to QML as
// the singleton App, keeping C++ ownership. The logic stays free of QtQml.
struct AppSingleton
{
    Q_GADGET
    QML_FOREIGN(CORVANE_Radio_a)
    QML_SINGLETON
    QML_NAMED_ELEMENT(App)

public:
    static void setInstance(CORVANE_Radio_a* app);
    static CORVANE_Radio_a* create(QQmlEngine* qml, QJSEngine* js);

private:
    static inline CORVANE_Radio_a* s_instance = nullptr;
};

// The dialog host of the device services as the singleton DialogModel, shown by DialogView.
struct DialogSingleton
{
    Q_GADGET
    QML_FOREIGN(DialogHost)
    QML_SINGLETON
    QML_NAMED_ELEMENT(DialogModel)

public:
    static void setInstance(DialogHost* host);
    static DialogHost* create(QQmlEngine* qml, QJSEngine* js);

private:
    static inline DialogHost* s_instance = nullptr;
};

// The control types: views declare typed properties of them, only the logic
// makes them. Their QML names end in "Model" so that they never shadow Quick
// Controls' Control, Label and Button.
#define CORVANE_QML_CONTROL(Type, QmlName)                \
    struct Type##Foreign                                  \
    {                                                     \
        Q_GADGET                                          \
        QML_FOREIGN(Type)                                 \
        QML_NAMED_ELEMENT(QmlName)                        \
        QML_UNCREATABLE("Controls come from App.")        \
    }

CORVANE_QML_CONTROL(Control, ControlModel);
CORVANE_QML_CONTROL(Label, LabelModel);
CORVANE_QML_CONTROL(Button, ButtonModel);
CORVANE_QML_CONTROL(ImageControl, ImageModel);
CORVANE_QML_CONTROL(SliderControl, SliderModel);
CORVANE_QML_CONTROL(ToggleControl, ToggleModel);
CORVANE_QML_CONTROL(ListControl, ListControlModel);
CORVANE_QML_CONTROL(RowModel, RowListModel);
CORVANE_QML_CONTROL(BarControl, BarModel);
CORVANE_QML_CONTROL(NoticeControl, NoticeModel);
CORVANE_QML_CONTROL(Announcer, AnnouncerModel);
CORVANE_QML_CONTROL(TabButton, TabModel);
CORVANE_QML_CONTROL(DownloadedButton, DownloadedTabModel);
CORVANE_QML_CONTROL(SettingsButton, SettingsTabModel);
CORVANE_QML_CONTROL(TodayButton, TodayTabModel);
CORVANE_QML_CONTROL(DailyButton, DailyTabModel);
CORVANE_QML_CONTROL(FiresideButton, FiresideTabModel);
CORVANE_QML_CONTROL(ArchiveButton, ArchiveTabModel);
CORVANE_QML_CONTROL(ShellControls, ShellModel);
CORVANE_QML_CONTROL(PanelStack, PanelStackModel);
CORVANE_QML_CONTROL(LoginControls, LoginModel);
CORVANE_QML_CONTROL(PromptedField, PromptedFieldModel);
CORVANE_QML_CONTROL(SecretField, SecretFieldModel);
CORVANE_QML_CONTROL(TodayControls, TodayModel);
CORVANE_QML_CONTROL(CatalogueControls, CatalogueModel);
CORVANE_QML_CONTROL(SettingsControls, SettingsModel);
CORVANE_QML_CONTROL(PlayerPanelControls, PlayerPanelModel);
CORVANE_QML_CONTROL(FontSizes, FontsModel);
CORVANE_QML_CONTROL(SoundPlayer, SoundPlayerModel);
CORVANE_QML_CONTROL(SoundPlayerControls, SoundPlayerControlsModel);
CORVANE_QML_CONTROL(Tickerish_Text, TickerModel);


#undef CORVANE_QML_CONTROL
