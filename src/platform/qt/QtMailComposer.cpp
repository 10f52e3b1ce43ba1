/*
 * Turns a mail draft into an argument list and hands it to a launcher that starts the mail helper.
 * openDraft makes its checks first, so a refused draft starts nothing and its failure handler is
 * dropped unused. The HTML body is flattened in one pass from left to right: plainTextOf asks
 * endsLine about each tag and entityAt about each ampersand.
 */
#include "platform/qt/QtMailComposer.h"

#include "platform/qt/HelperPrograms.h"

#include <QStandardPaths>

#include <algorithm>
#include <array>

namespace {

// Expects a lower-case name without its slash. Blocks break only where they close, so
// "<p>a</p><p>b</p>" gives one new line after each letter.
bool endsLine(QStringView tagName, bool closing)
{
    static constexpr std::array blocks{u"p", u"div", u"li", u"tr", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"};
    if (tagName == u"br")
        return true;
    return closing && std::any_of(blocks.begin(), blocks.end(), [&](const char16_t* block) { return tagName == QStringView(block); });
}

// Decodes the entity at text[at] (an '&'); returns the characters and how many it used.
std::pair<QString, qsizetype> entityAt(QStringView text, qsizetype at)
{
    const qsizetype end = text.indexOf(u';', at);
    // The longest numeric references, such as "&#x10FFFF;", have their ';' 9 places on and still
    // fit. A stray '&' uses up one character, so the text after it is kept.
    if (end < 0 || end - at > 10)
        return {QStringLiteral("&"), 1};
    const QStringView name = text.mid(at + 1, end - at - 1);
    const qsizetype used = end - at + 1;
    static constexpr std::array<std::pair<const char16_t*, char16_t>, 6> named{{
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u' '}}};
    for (const auto& [entity, character] : named) {
        if (name == QStringView(entity))
            return {QString(QChar(character)), used};
    }
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        // For "&#x41;" the digits are "41" in base 16, giving 'A' with 6 characters used. Missing
        // or bad digits leave ok false.
        const uint code = (hex ? name.mid(2) : name.mid(1)).toUInt(&ok, hex ? 16 : 10);
        // Zero, surrogates and values past U+10FFFF are no characters to insert; such a reference
        // stays as written.
        const bool valid = ok && code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (valid) {
            const char32_t character = code;
            return {QString::fromUcs4(&character, 1), used};
        }
    }
    return {QStringLiteral("&"), 1};
}

QString plainTextOf(const QString& html)
{
    QString text;
    for (qsizetype i = 0; i < html.size();) {
        const QChar c = html[i];
        // A '<' before a space or digit, as in "a < b", is ordinary text.
        const bool tagStart = c == u'<' && i + 1 < html.size() && (html[i + 1].isLetter() || html[i + 1] == u'/');
        if (tagStart) {
            const qsizetype close = html.indexOf(u'>', i);
            // Without a closing '>' the rest is kept verbatim, entities included.
            if (close < 0) {
                text += QStringView(html).mid(i);
                break;
            }
            QStringView tag = QStringView(html).mid(i + 1, close - i - 1);
            const bool closing = tag.startsWith(u'/');
            if (closing)
                tag = tag.mid(1);
            // Stopping at the first other character reduces "br/" and "p class=x" to the bare
            // name.
            qsizetype nameLength = 0;
            while (nameLength < tag.size() && tag[nameLength].isLetterOrNumber())
                ++nameLength;
            if (endsLine(tag.left(nameLength).toString().toLower(), closing))
                text += u'\n';
            i = close + 1;
        } else if (c == u'&') {
            const auto [decoded, used] = entityAt(html, i);
            text += decoded;
            // Decoded characters are not scanned again: "&amp;lt;" ends as "&lt;", not as '<'.
            i += used;
        } else {
            text += c;
            ++i;
        }
    }
    return text;
}

// An argument cannot hold NUL; a subject must stay one line.
QString argumentText(QString text, bool oneLine)
{
    text.remove(QChar(0));
    if (oneLine) {
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
    }
    return text;
}

} // namespace

// The launcher keeps a reference to helpers, which must therefore outlive its use here.
QtMailComposer::QtMailComposer(HelperPrograms& helpers)
    : QtMailComposer(QStandardPaths::findExecutable(QStringLiteral("xdg-email")),
          [&helpers](const QString& program, const QStringList& arguments, Failed onFailed) {
              return helpers.start(program, arguments, std::move(onFailed));
          })
{
}

QtMailComposer::QtMailComposer(QString program, Launcher launch)
    : m_program(std::move(program))
    , m_launch(std::move(launch))
{
}

MailDraftStatus QtMailComposer::openDraft(const MailDraft& draft, Failed onFailed)
{
    if (!canSendMail())
        return MailDraftStatus::NotAvailable;
    // A recipient starting with '-' would be an option; one with '?' a mailto: with extra fields.
    if (!std::all_of(draft.recipients.begin(), draft.recipients.end(), isPlainMailAddress))
        return MailDraftStatus::InvalidRecipient;
    QStringList arguments{QStringLiteral("--utf8"),
        QStringLiteral("--subject"), argumentText(draft.subject, true),
        QStringLiteral("--body"), argumentText(plainTextOf(draft.htmlBody), false)};
    arguments += draft.recipients;
    // Opened means only that the launcher reported a start; a later failure arrives through
    // onFailed.
    return m_launch(m_program, arguments, std::move(onFailed)) ? MailDraftStatus::Opened : MailDraftStatus::LaunchFailed;
}
