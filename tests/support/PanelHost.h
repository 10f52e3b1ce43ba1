#pragma once

#include "controls/ToggleControl.h"
#include "player/SoundPlayerHost.h"

// The sound player's host for tests and benchmarks that run the player on
// its own: the panel shows, speed control is off, and the end is noted.
class PanelHost final : public SoundPlayerHost
{
public:
    PanelHost() { panel.show(); }
    [[nodiscard]] const ToggleControl& spToggle() const override { return speedToggle; }
    [[nodiscard]] const Control& playerview() const override { return panel; }
    [[nodiscard]] Control& barMenu() override { return menu; }
    void loadListeners() override {}
    void checkPlayerList() override {}
    [[nodiscard]] const QList<ChapterEntry>& chapterArray() const override { return chapters; }
    void selectChapterRow(int row) override { selectedRow = row; }
    void playbackcompleted() { completed = true; }

    ToggleControl speedToggle;
    Control panel;
    Control menu;
    bool completed = false;
    QList<ChapterEntry> chapters;
    int selectedRow = -1;
};
