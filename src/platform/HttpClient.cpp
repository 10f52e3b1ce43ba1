/*
 * Decides from the scheme and host text alone, without a name lookup, whether a URL may take
 * credentials.
 */
#include "platform/HttpClient.h"

#include <QStringList>

bool mayCarryCredentials(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QStringLiteral("https"))
        return true;
    if (url.scheme() != QStringLiteral("http"))
        return false;
    const QString host = url.host();
    if (host == QStringLiteral("localhost") || host == QStringLiteral("::1"))
        return true;
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    // Each part must be a number from 0 to 255, so the host name 127.a.b.c fails although it
    // starts with 127.
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return parts.first() == QStringLiteral("127");
}
