/*
 * Logs each address before browsableUrl judges it, so a refused one appears in requested() but not
 * in opened().
 */
#include "platform/doubles/FakeBrowser.h"

BrowserStatus FakeBrowser::open(const QString& address)
{
    m_requested.append(address);
    const auto url = browsableUrl(address);
    if (!url)
        return BrowserStatus::Refused;
    m_opened.append(*url);
    return BrowserStatus::Opened;
}
