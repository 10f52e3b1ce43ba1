/*
 * Reduces row text and typed words to one folded form, so that a plain substring search can
 * compare them. Both must have gone through foldedForMatch before holdsAllWords, which does no
 * folding itself.
 */
#include "catalogue/TextMatch.h"

namespace {

bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing;
}

// A character by its compatibility decomposition, fully applied, without its marks.
void appendFolded(QString& out, QChar c)
{
    if (c.unicode() < 0x80) {
        out.append(c.toLower());
        return;
    }
    if (isMark(c))
        return;
    // Each part is folded again: "é" gives "e" and an accent, and the accent is dropped.
    if (c.decompositionTag() != QChar::NoDecomposition) {
        for (const QChar part : c.decomposition())
            appendFolded(out, part);
        return;
    }
    out.append(c.toCaseFolded());
}

} // namespace

QString foldedForMatch(const QString& text)
{
    // Most feed text is ASCII: it is lowered in place, and the rest is taken one character at a time.
    QString out(text.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    const auto* from = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype at = 0;
    for (; at < text.size() && from[at] < 0x80; ++at)
        to[at] = from[at] >= u'A' && from[at] <= u'Z' ? char16_t(from[at] + 32) : from[at];
    if (at == text.size())
        return out;
    // For "Café" the loop stops at 3; this drops the unwritten end of the buffer and leaves "caf"
    // to append to.
    out.truncate(at);
    for (; at < text.size(); ++at)
        appendFolded(out, QChar(from[at]));
    return out;
}

QStringList matchWords(const QString& typed)
{
    QStringList words;
    for (const QString& word : typed.simplified().split(u' ', Qt::SkipEmptyParts)) {
        const QString folded = foldedForMatch(word);
        // A word made of accents alone folds to nothing and is left out.
        if (!folded.isEmpty())
            words.append(folded);
    }
    return words;
}

bool holdsAllWords(const QString& folded, const QStringList& words)
{
    // An empty word list matches, and a word also matches inside a longer one, as "art" in
    // "party".
    for (const QString& word : words) {
        if (!folded.contains(word))
            return false;
    }
    return true;
}
