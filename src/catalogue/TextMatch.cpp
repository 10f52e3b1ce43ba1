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
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        appendFolded(out, c);
    return out;
}

QStringList matchWords(const QString& typed)
{
    QStringList words;
    for (const QString& word : typed.simplified().split(u' ', Qt::SkipEmptyParts)) {
        const QString folded = foldedForMatch(word);
        if (!folded.isEmpty())
            words.append(folded);
    }
    return words;
}

bool holdsAllWords(const QString& folded, const QStringList& words)
{
    for (const QString& word : words) {
        if (!folded.contains(word))
            return false;
    }
    return true;
}
