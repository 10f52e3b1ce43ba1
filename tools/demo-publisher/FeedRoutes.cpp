/*
 * Picks the Reply for one request by walking down a ladder of path tests. Clearing the log is
 * tested first because it alone accepts POST; the method check then guards the rest, and a path
 * that matches nothing ends in the 404. A feed request asks the catalogue for the channel of one
 * day, which writeFeed turns into XML. Files are left to fileReply, and HttpFront sends and logs
 * the result.
 */
#include "FeedRoutes.h"

#include "FeedWriter.h"
#include "Publisher.h"
#include "PublisherPaths.h"
#include "StaticFiles.h"

namespace {

const std::string rssType = "application/rss+xml; charset=utf-8";

const QByteArray frontPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>CORVANE demo publisher</title></head>
<body><h1>CORVANE demo publisher</h1>
<p>Feeds: <a href="/RSS/radio/podcast/today">today</a>, <a href="/RSS/radio/podcast/daily">daily</a>,
<a href="/RSS/radio/podcast/fireside">Fireside</a>, <a href="/RSS/radio/podcast/archive">archive</a>,
<a href="/RSS/radio/announcements">announcements</a>.</p></body></html>
)";

// The path arrives as sent, so escapes are undone here: "a%2Fb" is looked up as "a/b".
QString guidOf(std::string_view segment)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(segment.data(), qsizetype(segment.size()))));
}

Reply feed(const FeedChannel& channel, const Publisher& publisher)
{
    return Reply::xml(writeFeed(channel, publisher.addresses), rssType);
}

Reply notAllowed(const char* allow)
{
    // HTTP requires a 405 to name the accepted methods in Allow.
    Reply reply = Reply::text(405, "Method Not Allowed\n");
    reply.headers.emplace_back("Allow", allow);
    return reply;
}

} // namespace

Reply routeFeedRequest(Publisher& publisher, const RouteRequest& request)
{
    const std::string_view path = request.path;
    if (path == PublisherPaths::clearLog && (request.method == "GET" || request.method == "POST")) {
        publisher.log.clear();
        Reply reply = Reply::text(200, "cleared\n");
        // HttpFront logs after the route has run, so without this the newly emptied log would
        // start with the clearing request itself.
        reply.logged = false;
        return reply;
    }
    if (request.method != "GET" && request.method != "HEAD")
        return notAllowed("GET, HEAD");

    // Every feed is worked out for the day it is asked on, or the pinned day.
    const QDate day = publisher.today();
    const Catalogue& catalogue = publisher.catalogue;
    if (path == PublisherPaths::today)
        return feed(catalogue.today(day), publisher);
    if (path == PublisherPaths::daily)
        return feed(catalogue.daily(day), publisher);
    if (path == PublisherPaths::fireside)
        return feed(catalogue.fireside(day), publisher);
    if (path == PublisherPaths::archive)
        return feed(catalogue.archive(day), publisher);
    // The prefix is cut off, so "/RSS/radio/podcast/guid/abc" looks up "abc"; an empty rest is
    // looked up too.
    if (path.starts_with(PublisherPaths::lookup))
        return feed(catalogue.lookup(day, guidOf(path.substr(PublisherPaths::lookup.size()))), publisher);
    if (path == PublisherPaths::announcements)
        return Reply::xml(writeAnnouncements(publisher.addresses));
    // Unlike the GUID, the file name is passed on still percent-encoded.
    if (path.starts_with(PublisherPaths::audio))
        return fileReply(EpisodeSetLayout::audioDir(publisher.dataDir), path.substr(PublisherPaths::audio.size()), ".mp4",
                         "audio/mp4", Reply::Kind::Audio);
    if (path.starts_with(PublisherPaths::images))
        return fileReply(EpisodeSetLayout::imageDir(publisher.dataDir), path.substr(PublisherPaths::images.size()), ".png",
                         "image/png", Reply::Kind::Other);
    if (path == PublisherPaths::log) {
        Reply reply = Reply::text(200, QByteArray::fromStdString(publisher.log.text()));
        reply.logged = false;
        return reply;
    }
    if (path == "/") {
        Reply reply = Reply::text(200, frontPage);
        // Reply::text is given no content type, so it is set here for browsers to render the
        // markup.
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    }
    return Reply::text(404, "Not Found\n");
}
