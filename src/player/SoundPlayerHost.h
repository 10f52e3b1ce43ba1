#pragma once

#include "episodes/ChapterEntry.h"

#include <QList>

class Control;
class ToggleControl;

// What the sound player uses of the application object that owns it.
class SoundPlayerHost
{
public:
    virtual ~SoundPlayerHost() = default;

    // The enable-speed toggle of the settings (read only).
    [[nodiscard]] virtual const ToggleControl& spToggle() const = 0;
    // The player panel: the player starts nothing while it is hidden.
    [[nodiscard]] virtual const Control& playerview() const = 0;
    // The row of panel buttons, which the player hides while it loads.
    [[nodiscard]] virtual Control& barMenu() = 0;
    // Subscribes the application to "loadcomplete" and "playbackcompleted" again.
    virtual void loadListeners() = 0;
    // Selects the current chapter in the chapter list again.
    virtual void checkPlayerList() = 0;
    // The open episode's chapters, and the selection of the chapter list.
    [[nodiscard]] virtual const QList<ChapterEntry>& chapterArray() const = 0;
    virtual void selectChapterRow(int row) = 0;
};
