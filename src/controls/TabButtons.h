/*
 * Generates one small class per tab from a macro, each fixing its kind, icon and caption and
 * passing them to TabButton, which holds the behaviour. The three texts must be string literals,
 * because QStringLiteral builds its data at compile time. The macro is undefined at the end, so
 * its name does not leak into files that include this header.
 */
#pragma once

#include "controls/TabButton.h"

// The six tabs, each of its own class as the window knows them.
#define CORVANE_TAB_CLASS(Class, kind, icon, prompt)                              \
    class Class : public TabButton                                                \
    {                                                                             \
        Q_OBJECT                                                                  \
    public:                                                                       \
        explicit Class(QObject* parent = nullptr)                                 \
            : TabButton(QStringLiteral(kind), QStringLiteral(icon), QStringLiteral(prompt), parent) {} \
    }

CORVANE_TAB_CLASS(DownloadedButton, "text", "icons/downloaded.svg", "Downloads");
CORVANE_TAB_CLASS(SettingsButton, "text", "icons/settings.svg", "Settings");
CORVANE_TAB_CLASS(TodayButton, "picture", "icons/today.svg", "Today");
CORVANE_TAB_CLASS(DailyButton, "picture", "icons/daily.svg", "Daily");
CORVANE_TAB_CLASS(FiresideButton, "picture", "icons/fireside.svg", "Fireside");
CORVANE_TAB_CLASS(ArchiveButton, "picture", "icons/archive.svg", "Archive");

#undef CORVANE_TAB_CLASS
