/*
 * Hands an address to the opener only once browsableUrl() has accepted it; a rejected one returns
 * Refused without reaching the desktop.
 */
#include "platform/qt/QtBrowser.h"

#include <QDesktopServices>

QtBrowser::QtBrowser()
    : QtBrowser([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
}

QtBrowser::QtBrowser(Opener open)
    : m_open(std::move(open))
{
}

BrowserStatus QtBrowser::open(const QString& address)
{
    const auto url = browsableUrl(address);
    if (!url)
        return BrowserStatus::Refused;
    return m_open(*url) ? BrowserStatus::Opened : BrowserStatus::Failed;
}
