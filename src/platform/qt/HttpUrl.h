#pragma once

#include "platform/HttpClient.h" // isFetchableUrl

#include <QString>
#include <QUrl>

// An address fit for a diagnostic line: no user info, no query.
[[nodiscard]] inline QString loggableUrl(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}
