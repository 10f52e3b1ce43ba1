/*
 * Identifies the app on the bus, and hands Raise to the callback given at construction and Quit to
 * MediaControls.
 */
#include "desktop/MprisRoot.h"

#include "desktop/MediaControls.h"

#include <utility>

MprisRoot::MprisRoot(QObject* object, MediaControls& controls, std::function<void()> raise)
    : QDBusAbstractAdaptor(object), m_controls(controls), m_raise(std::move(raise))
{
}

QString MprisRoot::identity() const
{
    return QStringLiteral("CORVANE Radio");
}

QString MprisRoot::desktopEntry() const
{
    return QStringLiteral(CORVANE_APP_ID);
}

void MprisRoot::Raise()
{
    // Calling an empty std::function would throw.
    if (m_raise)
        m_raise();
}

void MprisRoot::Quit()
{
    m_controls.quit();
}
