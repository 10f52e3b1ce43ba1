/*
 * Escapes the whole text first, then restores only these exact lower-case spellings, so a `<p>`
 * carrying attributes stays visible as text.
 */
#include "controls/Paragraphs.h"

QString paragraphs(const QString& text)
{
    QString out = text.toHtmlEscaped();
    out.replace(QStringLiteral("&lt;p&gt;"), QStringLiteral("<p>"));
    out.replace(QStringLiteral("&lt;/p&gt;"), QStringLiteral("</p>"));
    out.replace(QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>"));
    out.replace(QStringLiteral("&lt;/br&gt;"), QStringLiteral("<br>"));
    return out;
}
