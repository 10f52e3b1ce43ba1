#pragma once

#include <QtGlobal>

class AppStorage;
class QQuickWindow;

// The window's size and place are kept between runs in a small file of the
// storage directory, beside the database: the database holds the user's
// settings of the app, the file only where the desktop had the window.
namespace WindowPlacement {

inline constexpr const char* kFileName = "window.json";
// The most a placement file may hold; anything longer is not one.
inline constexpr qsizetype kMaxFileBytes = 4096;
// How long the window must stay put before its placement is written.
inline constexpr int kSettleMs = 1000;

// Puts the window where the last run left it, when that still fits the
// screens and the window's minimum, and keeps its placement from now on.
void follow(QQuickWindow& window, AppStorage& storage);

} // namespace WindowPlacement
