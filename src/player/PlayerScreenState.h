/*
 * Holds plain state without logic; a new one has empty lists, factor 1, sleep mode "Off" and
 * closeAppOnComplete unset.
 */
#pragma once

#include <QString>
#include <QStringList>

// The player panel's own fields.
struct PlayerScreenState
{
    QStringList chapterStartArray;
    QStringList chapterStartFormattedArray;
    QStringList chapterTitleArray;
    QStringList chapterDescriptionArray;
    QStringList chapterIconArray;
    QString picurl;
    double pitchShiftFactor = 1;
    QString sleepMode = QStringLiteral("Off");
    bool closeAppOnComplete = false;
};
