#include "SentenceWriter.h"

#include <QRegularExpression>

SentenceWriter::SentenceWriter(QJsonObject grammar, unsigned seed)
    : m_grammar(std::move(grammar))
    , m_random(seed)
{
}

QString SentenceWriter::next(const QString& kind)
{
    QString sentence = pick(m_grammar.value(kind).toArray());
    const QJsonObject slots = m_grammar.value(u"slots").toObject();
    static const QRegularExpression slot(QStringLiteral(R"(\{(\w+)\})"));
    for (QRegularExpressionMatch match = slot.match(sentence); match.hasMatch(); match = slot.match(sentence))
        sentence.replace(match.capturedStart(), match.capturedLength(), pick(slots.value(match.captured(1)).toArray()));
    // A template may start with a slot whose words are written for the middle of a sentence.
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence;
}

QString SentenceWriter::pick(const QJsonArray& choices)
{
    if (choices.isEmpty())
        return {};
    // Plain modulo rather than a distribution, whose results differ between standard libraries.
    return choices.at(qsizetype(m_random() % unsigned(choices.size()))).toString();
}
