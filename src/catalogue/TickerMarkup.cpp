/*
 * Rewrites ticker messages so that bold, italic, font and break tags reach the view as markup,
 * while a tag outside that set is escaped and shown as text. safeTicker walks the message once,
 * asks allowedTag about each possible tag, and keeps a stack of the open ones so that its output
 * is nested and closed. The plain text is built in the same walk, so safeTickerMarkup and
 * safeTickerText agree on where a long message ends.
 */
#include "catalogue/TickerMarkup.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

int tickerFontSize(int userbodyfont)
{
    // The rule changes above 20: a body font of 24 gives 18, while 20 gives 19.
    return userbodyfont > 20 ? userbodyfont - 6 : userbodyfont - 1;
}

QString tickerMarkup(int fontSize, const QString& message)
{
    // The message goes in unescaped, so tags inside it remain tags.
    return QStringLiteral("<font size='") + QString::number(fontSize) + QStringLiteral("'>") + message
        + QStringLiteral("</font>");
}

namespace {

// A tag of the allowed set, as it is written out again.
struct Tag
{
    QString name;     // b, i, font, br
    QString open;     // what the view gets for it
    QString close;
};

std::optional<QString> attributeValue(const QString& attributes, const QString& name)
{
    // Groups 2, 3 and 4 are the single-quoted, double-quoted and bare forms of a value. A name
    // must start the text or follow white space, so "data-color" is not taken for "color".
    static const QRegularExpression pattern(
        QStringLiteral(R"re((?:^|\s)([a-zA-Z]+)\s*=\s*(?:'([^']*)'|"([^"]*)"|([^\s'"]+)))re"));
    auto matches = pattern.globalMatch(attributes);
    while (matches.hasNext()) {
        const auto m = matches.next();
        if (m.captured(1).compare(name, Qt::CaseInsensitive) == 0) {
            // capturedStart is -1 for a form not used, which tells an empty quoted value from an
            // absent one.
            for (int group = 2; group <= 4; ++group)
                if (m.capturedStart(group) >= 0)
                    return m.captured(group).trimmed();
        }
    }
    return std::nullopt;
}

// A colour as #rrggbb, #rgb or a plain colour name; anything else is dropped.
std::optional<QString> safeColour(const QString& value)
{
    // The value ends up inside a style attribute, so the pattern admits no quote, semicolon or
    // space. A name is not checked against the known colours.
    static const QRegularExpression colour(QStringLiteral(R"re(^(#[0-9a-fA-F]{3}|#[0-9a-fA-F]{6}|[a-zA-Z]{1,20})$)re"));
    if (!colour.match(value).hasMatch())
        return std::nullopt;
    return value.toLower();
}

std::optional<int> safeSize(const QString& value)
{
    bool ok = false;
    // Text such as "18px" fails here and gives no size, while a number out of range is pulled to
    // the nearer limit.
    const int size = value.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return std::clamp(size, kTickerMinFont, kTickerMaxFont);
}

// The tag written between '<' and '>', or none when it is outside the allowed set.
std::optional<Tag> allowedTag(const QString& inside)
{
    static const QRegularExpression shape(QStringLiteral(R"re(^\s*(/?)\s*([a-zA-Z]+)(.*?)/?\s*$)re"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto m = shape.match(inside);
    if (!m.hasMatch())
        return std::nullopt;
    const bool closing = !m.captured(1).isEmpty();
    QString name = m.captured(2).toLower();
    // Both spellings share one name, so a tag opened as strong can be closed as b.
    if (name == u"strong")
        name = QStringLiteral("b");
    else if (name == u"em")
        name = QStringLiteral("i");
    if (name == u"br")
        return Tag{name, QStringLiteral("<br/>"), QString()};
    if (name == u"b" || name == u"i")
        return Tag{closing ? u'/' + name : name, u'<' + name + u'>', QStringLiteral("</") + name + u'>'};
    if (name != u"font")
        return std::nullopt;
    // Only the name matters here: the closing text is taken from the opening tag on the stack.
    if (closing)
        return Tag{QStringLiteral("/font"), {}, {}};
    QStringList style;
    if (const auto colour = attributeValue(m.captured(3), QStringLiteral("color")))
        if (const auto safe = safeColour(*colour))
            style << QStringLiteral("color:") + *safe;
    if (const auto size = attributeValue(m.captured(3), QStringLiteral("size")))
        if (const auto safe = safeSize(*size))
            style << QStringLiteral("font-size:") + QString::number(*safe) + QStringLiteral("px");
    // A font tag without a usable attribute still becomes a span, so that its closing tag finds a
    // partner.
    return Tag{name, QStringLiteral("<span style=\"") + style.join(u';') + QStringLiteral("\">"),
               QStringLiteral("</span>")};
}

} // namespace

namespace {

// The text a rich-text view draws of the safe markup, built alongside it:
// runs of white space fold into one and a break starts a new line.
class DrawnText
{
public:
    void add(QChar c)
    {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
            // The space is held back until another character follows, so white space at either end
            // or beside a break is not drawn.
            m_space = !m_text.isEmpty() && !m_text.endsWith(u'\n');
            return;
        }
        if (m_space)
            m_text += u' ';
        m_space = false;
        m_text += c;
    }
    void lineBreak()
    {
        m_text += u'\n';
        m_space = false;
    }
    [[nodiscard]] const QString& text() const { return m_text; }

private:
    QString m_text;
    bool m_space = false;
};

struct SafeTicker
{
    QString markup;
    DrawnText drawn;
};

SafeTicker safeTicker(const QString& markup)
{
    SafeTicker out;
    QList<Tag> open;
    qsizetype shown = 0;
    // Tags do not count towards the length; white space does, even where it folds away.
    for (qsizetype i = 0; i < markup.size() && shown < kTickerTextLength; ++i) {
        const QChar c = markup.at(i);
        if (c == u'<') {
            const qsizetype close = markup.indexOf(u'>', i + 1);
            // With no closing bracket ahead, indexOf gives -1, the comparison fails and the
            // opening bracket is drawn as text.
            const auto tag = close > i ? allowedTag(markup.mid(i + 1, close - i - 1)) : std::nullopt;
            if (tag) {
                i = close;
                if (tag->name == u"br") {
                    out.markup += tag->open;
                    out.drawn.lineBreak();
                } else if (tag->name.startsWith(u'/')) {
                    // Closes the nearest open tag of its name and those opened inside it.
                    const QString name = tag->name.mid(1);
                    const auto at = std::find_if(open.rbegin(), open.rend(), [&](const Tag& t) { return t.name == name; });
                    if (at != open.rend()) {
                        // With b, i and font open, closing i gives keep = 1: font is closed first,
                        // then i, and b stays open.
                        const qsizetype keep = open.rend() - at - 1;
                        while (open.size() > keep)
                            out.markup += open.takeLast().close;
                    }
                } else if (open.size() < kTickerStyleDepth) {
                    // A tag met at the depth limit is left out, while its text is still drawn.
                    out.markup += tag->open;
                    open << *tag;
                }
                continue;
            }
        }
        // An entity in the message is shown as typed, because its ampersand is escaped too.
        out.markup += QString(c).toHtmlEscaped();
        out.drawn.add(c);
        ++shown;
    }
    // Tags still open at the end of the message, or at the length limit, are closed innermost
    // first.
    while (!open.isEmpty())
        out.markup += open.takeLast().close;
    return out;
}

} // namespace

QString safeTickerMarkup(const QString& markup)
{
    return safeTicker(markup).markup;
}

QString safeTickerText(const QString& markup)
{
    return safeTicker(markup).drawn.text();
}
