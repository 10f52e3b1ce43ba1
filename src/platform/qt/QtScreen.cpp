#include "platform/qt/QtScreen.h"

#include <QGuiApplication>
#include <QScreen>

QSize QtScreen::resolution() const
{
    if (!m_windowSize.isEmpty())
        return m_windowSize;
    // Null without a QGuiApplication or with no screen attached.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->size();
    return {};
}
