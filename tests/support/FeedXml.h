#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Small RSS documents in the publisher's shape, for the app's tests.
struct FeedItemSpec
{
    QString guid = QStringLiteral("DBD-20261223");
    QString title = QStringLiteral("Morning &apos;news&apos; <p>today</p>");
    QString description = QStringLiteral("<div>Headlines &amp; more</div> &quot;quoted&quot;");
    QString link = QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4");
    int chapters = 3;           // -1: no chapters element at all
    QString duration = QStringLiteral("600"); // seconds, as the feed writes them
};

[[nodiscard]] QByteArray feedXml(const QString& channelTitle, const QList<FeedItemSpec>& items);
[[nodiscard]] inline QByteArray todayFeedXml(const FeedItemSpec& item = {})
{
    return feedXml(QStringLiteral("Daybreak Dispatch"), QList<FeedItemSpec>{item});
}
