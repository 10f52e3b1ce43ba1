#pragma once

#include "controls/Announcer.h"
#include "controls/Control.h"
#include "controls/ImageControl.h"
#include "controls/Label.h"
#include "controls/PanelStack.h"
#include "controls/TabButtons.h"

// The window's frame: the splash screen, the tab bar, the busy indicator,
// the covers and notices, and the panels that slide over the screens.
class ShellControls : public QObject
{
    Q_OBJECT
    CORVANE_CONTROL(Control, splash);
    CORVANE_CONTROL(DownloadedButton, but1);
    CORVANE_CONTROL(SettingsButton, but2);
    CORVANE_CONTROL(TodayButton, but3);
    CORVANE_CONTROL(DailyButton, but4);
    CORVANE_CONTROL(FiresideButton, but5);
    CORVANE_CONTROL(ArchiveButton, but6);
    CORVANE_CONTROL(Control, throbber);
    CORVANE_CONTROL(Control, downcover);
    CORVANE_CONTROL(Label, danger);
    CORVANE_CONTROL(Control, offlineview);
    CORVANE_CONTROL(Label, offlineDescription);
    CORVANE_CONTROL(Control, settingsview);
    CORVANE_CONTROL(Control, refreshview);
    CORVANE_CONTROL(Control, playerview);
    CORVANE_CONTROL(Control, loginview);
    CORVANE_CONTROL(Control, warning2);
    CORVANE_CONTROL(ImageControl, logo1);
    CORVANE_CONTROL(ImageControl, logo2);
    CORVANE_CONTROL(ImageControl, logo3);
    CORVANE_CONTROL(Label, footer);
    CORVANE_CONTROL(Announcer, announcer);
    // The three panels, in the order they opened (after them: it watches them).
    Q_PROPERTY(PanelStack* panels READ panels CONSTANT)
    PanelStack* m_panels = new PanelStack({m_settingsview, m_playerview, m_loginview}, this);

public:
    explicit ShellControls(QObject* parent = nullptr);
    [[nodiscard]] QList<TabButton*> tabs() const;
    [[nodiscard]] PanelStack* panels() const { return m_panels; }
};
