/*
 * Gives senders and listeners shared constants for event names; EventDispatcher matches names by
 * their text, so a mistyped literal would simply never be heard, while a mistyped constant does
 * not compile.
 */
#pragma once

#include <QString>

// The names of the components' events, each written once.
namespace Events {
// SoundPlayer
inline const QString loadready = QStringLiteral("loadready");
inline const QString loadcomplete = QStringLiteral("loadcomplete");
inline const QString timeread = QStringLiteral("timeread");
inline const QString playbackcompleted = QStringLiteral("playbackcompleted");
inline const QString play = QStringLiteral("play");
inline const QString pause = QStringLiteral("pause");
// datamanager
inline const QString settingsRead = QStringLiteral("settingsRead");
// rereadBookmarks listens for this after an episode turned out not to be playable.
inline const QString bookmarksRead = QStringLiteral("bookmarksRead");
inline const QString bookmarkadded = QStringLiteral("bookmarkadded");
inline const QString podcastdeleted = QStringLiteral("podcastdeleted");
inline const QString guidsRead = QStringLiteral("guidsRead");
// downloadmanager
inline const QString onprogress = QStringLiteral("onprogress");
inline const QString ontodayprogress = QStringLiteral("ontodayprogress");
inline const QString downloadcomplete = QStringLiteral("downloadcomplete");
// Separate from downloadcomplete, so today's automatic download has its own handler.
inline const QString todaydownloadcomplete = QStringLiteral("todaydownloadcomplete");
// The automatic download listens for this name too; it has no today variant.
inline const QString downloaderror = QStringLiteral("downloaderror");
// Countdowntimer
inline const QString sleeptimer = QStringLiteral("sleeptimer");
} // namespace Events
