#pragma once

class CORVANE_Radio_a;
class QQmlApplicationEngine;
class QQuickWindow;
class QtScreen;

// Loads the window and then starts the app, once the window has its size:
// the app lays itself out for its window, not for the monitor. From then on
// `screen` follows the window's size and the app's fonts follow it; without one (the doubles' screen in
// tests) the screen is left alone. Null when the window does not load.
[[nodiscard]] QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine, CORVANE_Radio_a& app, QtScreen* screen);
