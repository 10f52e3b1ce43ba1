#pragma once

#include "controls/Control.h"
#include "player/SoundPlayerHost.h"

// The sound player's host for tests and benchmarks that run the player on
// its own: the panel shows, speed control is off, and the end is noted.
class PanelHost final : public SoundPlayerHost
{
public:
    PanelHost() { panel.show(); }
    [[nodiscard]] bool speedEnabled() const override { return false; }
    [[nodiscard]] const Control& playerview() const override { return panel; }
    [[nodiscard]] Control& barMenu() override { return menu; }
    void loadListeners() override {}
    void checkPlayerList() override {}
    [[nodiscard]] const QList<ChapterEntry>& chapterArray() const override { return chapters; }
    [[nodiscard]] int count() const override { return 0; }
    void chooseChapter(int) override {}
    void playbackcompleted() { completed = true; }

    Control panel;
    Control menu;
    bool completed = false;
    QList<ChapterEntry> chapters;
};
