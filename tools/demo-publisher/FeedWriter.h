#pragma once

#include <QByteArray>
#include <QString>

struct FeedChannel;

// Where the two servers answer; links in the documents point there.
struct PublisherAddresses
{
    QString feedBase;   // "http://127.0.0.1:8390"
    QString memberBase; // "http://127.0.0.1:8391"
};

// The RSS document of a channel with the publisher's own item elements.
[[nodiscard]] QByteArray writeFeed(const FeedChannel& channel, const PublisherAddresses& addresses);

// The announcements for the ticker: items / item with message, spantype, url.
[[nodiscard]] QByteArray writeAnnouncements(const PublisherAddresses& addresses);
