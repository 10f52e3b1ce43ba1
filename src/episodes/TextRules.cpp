/*
 * Cleans and shortens texts by fixed rules. The three cleaning rules are just step tables run by
 * one shared loop, while the shortening and casing helpers work on UTF-16 units and take care of
 * surrogate pairs.
 */
#include "episodes/TextRules.h"

#include <QStringView>

#include <algorithm>
#include <initializer_list>
#include <utility>

QString applySteps(QString text, std::initializer_list<TextStep> steps)
{
    for (const auto& [pattern, replacement] : steps) {
        // Most feed texts hold no entity or tag at all: a scan for one
        // character is far cheaper than setting up a search for the pattern.
        if (!pattern.isEmpty() && !text.contains(pattern.front()))
            continue;
        text.replace(pattern.data(), pattern.size(), replacement.data(), replacement.size(), Qt::CaseSensitive);
    }
    return text;
}

QString restore_forbidden(QString text)
{
    return applySteps(std::move(text), {
        {u"&apos;", u"'"},
        {u"<div>", u""},
        {u"</div>", u""},
        {u"<span>", u""},
        {u"</span>", u""},
    });
}

QString restore_forbidden2(QString text)
{
    // Tags match literally: "<p>" is removed, but a tag with attributes stays.
    return applySteps(std::move(text), {
        {u"&nbsp;", u" "},
        {u"&apos;", u"'"},
        {u"<div>", u""},
        {u"</div>", u""},
        {u"<span>", u""},
        {u"</span>", u""},
        {u"<p>", u""},
        {u"</p>", u""},
        {u"<br>", u""},
        {u"</br>", u""},
        {u"&quot;", u"'"},
    });
}

QString replace_forbidden(QString text)
{
    // "Q&amp;A's" becomes "QAs": the entity is dropped, not decoded, and then the apostrophe goes.
    return applySteps(std::move(text), {
        {u"&amp;", u""},
        {u"&apos;", u""},
        {u"&quot;", u""},
        {u"&nbsp;", u" "},
        {u"&lt;", u""},
        {u"'", u""},
        {u"&gt;", u""},
    });
}

QString truncate(const QString& text, qsizetype n)
{
    if (text.size() <= n)
        return text;
    const QStringView ellipsis = u"...";
    const qsizetype limit = std::max<qsizetype>(n, 0);
    const qsizetype dots = std::min(limit, ellipsis.size());
    // For n = 5, "abcdefg" has limit 5, dots 3 and kept 2, giving "ab...". For n = 2, dots is 2
    // and kept 0, giving "..".
    qsizetype kept = limit - dots;
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + ellipsis.left(dots);
}

QString upperCase(const QString& text)
{
    if (text.isEmpty())
        return text;
    // An unpaired high surrogate counts as a single unit, so the second unit is read only when it
    // exists.
    const bool pairFirst = text.at(0).isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
    const qsizetype firstLength = pairFirst ? 2 : 1;
    return text.left(firstLength).toUpper() + text.mid(firstLength).toLower();
}
