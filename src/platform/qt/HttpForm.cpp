/*
 * Joins the encoded name and value pairs with "&" in the order given.
 */
#include "platform/qt/HttpForm.h"

#include <QUrl>

QByteArray encodeForm(const HttpFormFields& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        // Even an empty pair adds "=", so the body is empty only before the first field.
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}
