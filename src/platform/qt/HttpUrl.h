#pragma once

#include <QString>
#include <QUrl>

// Only plain web addresses are fetched: no file:, data:, ftp: or custom schemes.
[[nodiscard]] inline bool isFetchableUrl(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == u"http" || url.scheme() == u"https");
}

// An address fit for a diagnostic line: no user info, no query.
[[nodiscard]] inline QString loggableUrl(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}
