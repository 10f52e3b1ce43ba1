#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <random>

// Writes news-like sentences from the grammar of the demo content: a template
// of one kind ("news", "answer") with each {slot} filled from its word list.
// The same seed always gives the same sentences.
class SentenceWriter
{
public:
    SentenceWriter(QJsonObject grammar, unsigned seed);

    [[nodiscard]] QString next(const QString& kind);

private:
    [[nodiscard]] QString pick(const QJsonArray& choices);

    QJsonObject m_grammar;
    std::mt19937 m_random;
};
