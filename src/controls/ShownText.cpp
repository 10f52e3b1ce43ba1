#include "controls/ShownText.h"

#include <QHash>

#include <optional>
#include <utility>

namespace {

// The named entities feeds use; an unknown one stays as it is written.
const QHash<QString, QChar>& namedEntities()
{
    static const QHash<QString, QChar> entities{
        {QStringLiteral("amp"), u'&'},     {QStringLiteral("lt"), u'<'},      {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},    {QStringLiteral("apos"), u'\''},   {QStringLiteral("nbsp"), u' '},
        {QStringLiteral("ndash"), u'\u2013'}, {QStringLiteral("mdash"), u'\u2014'}, {QStringLiteral("hellip"), u'\u2026'},
        {QStringLiteral("lsquo"), u'\u2018'}, {QStringLiteral("rsquo"), u'\u2019'}, {QStringLiteral("ldquo"), u'\u201C'},
        {QStringLiteral("rdquo"), u'\u201D'}, {QStringLiteral("copy"), u'\u00A9'},  {QStringLiteral("eacute"), u'\u00E9'},
    };
    return entities;
}

// The character an entity at text[at] ('&') stands for, and its length; none when it is no entity.
std::optional<std::pair<QString, qsizetype>> entityAt(const QString& text, qsizetype at)
{
    const qsizetype end = text.indexOf(u';', at + 1);
    if (end < 0 || end - at > 12)
        return std::nullopt;
    const QString name = text.mid(at + 1, end - at - 1);
    const qsizetype length = end - at + 1;
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                     : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        const char32_t c = code == 0xA0 ? U' ' : char32_t(code);
        return std::pair{QString::fromUcs4(&c, 1), length};
    }
    const auto found = namedEntities().constFind(name);
    if (found == namedEntities().constEnd())
        return std::nullopt;
    return std::pair{QString(*found), length};
}

// A "<" that opens markup, not a comparison in the text.
bool startsTag(const QString& text, qsizetype at)
{
    if (at + 1 >= text.size())
        return false;
    const QChar next = text.at(at + 1);
    return next.isLetter() || next == u'/' || next == u'!' || next == u'?';
}

// What a tag leaves in the text: a break for paragraphs and line breaks, nothing otherwise.
QString tagBreak(const QString& tag)
{
    const QString name = tag.section(u' ', 0, 0).remove(u'/').toLower();
    if (name == QStringLiteral("p"))
        return QStringLiteral("\n\n");
    if (name == QStringLiteral("br"))
        return QStringLiteral("\n");
    return {};
}

// Folds spaces, keeps at most one blank line between paragraphs, trims the ends.
QString tidy(const QString& text)
{
    QString out;
    out.reserve(text.size());
    int newlines = 0;
    bool space = false;
    for (const QChar c : text) {
        if (c == u'\n') {
            ++newlines;
            space = false;
            continue;
        }
        if (c == u'\r')
            continue;
        if (c.isSpace()) {
            space = true;
            continue;
        }
        if (!out.isEmpty()) {
            if (newlines > 0)
                out += newlines > 1 ? QStringLiteral("\n\n") : QStringLiteral("\n");
            else if (space)
                out += u' ';
        }
        newlines = 0;
        space = false;
        out += c;
    }
    return out;
}

} // namespace

QString shownText(const QString& text)
{
    // Room for the markup around the shown characters, without reading a huge text whole.
    const QString source = text.left(4 * kShownTextLength);
    QString out;
    out.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == u'<' && startsTag(source, i)) {
            const qsizetype close = source.indexOf(u'>', i + 1);
            if (close > i) {
                out += tagBreak(source.mid(i + 1, close - i - 1).trimmed());
                i = close;
                continue;
            }
        } else if (c == u'&') {
            if (const auto entity = entityAt(source, i)) {
                out += entity->first;
                i += entity->second - 1;
                continue;
            }
        }
        out += c;
    }
    QString shown = tidy(out);
    if (shown.size() > kShownTextLength)
        shown = shown.left(kShownTextLength - 1) + u'\u2026';
    return shown;
}
