/*
 * Matches the whole string against one ASCII pattern, built once, after refusing anything longer
 * than 254 characters.
 */
#include "platform/MailComposer.h"

#include <QRegularExpression>

bool isPlainMailAddress(const QString& address)
{
    static const QRegularExpression plain(QStringLiteral(
        "\\A[A-Za-z0-9._+][A-Za-z0-9._+-]*@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*\\z"));
    return address.size() <= 254 && plain.match(address).hasMatch();
}
