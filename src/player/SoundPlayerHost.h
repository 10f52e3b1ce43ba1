#pragma once

#include "episodes/ChapterEntry.h"

#include <QList>

class Control;

// What the sound player uses of the player screen around it.
class SoundPlayerHost
{
public:
    virtual ~SoundPlayerHost() = default;

    // The enable-speed toggle of the settings is on.
    [[nodiscard]] virtual bool speedEnabled() const = 0;
    // The player panel: the player starts nothing while it is hidden.
    [[nodiscard]] virtual const Control& playerview() const = 0;
    // The row of panel buttons, which the player hides while it loads.
    [[nodiscard]] virtual Control& barMenu() = 0;
    // Subscribes the screen to "loadcomplete" and "playbackcompleted" again.
    virtual void loadListeners() = 0;
    // Selects the current chapter in the chapter list again.
    virtual void checkPlayerList() = 0;
    // The open episode's chapters.
    [[nodiscard]] virtual const QList<ChapterEntry>& chapterArray() const = 0;
    // The chapter the chapter buttons count from: the one playing, as last followed or chosen.
    [[nodiscard]] virtual int count() const = 0;
    // A chapter button chose chapter `index`: it is the current one and its row is selected.
    virtual void chooseChapter(int index) = 0;
};
