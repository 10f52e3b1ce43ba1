/*
 * Checks the demo publisher from the outside, as a client sees it: feeds, lookup by GUID, images,
 * audio with ranges, member services, request log and deliberate faults. Requests go through get()
 * or memberReply(), which open a connection of their own each time, and XML answers are read with
 * decode() and text(). Most tests share one running publisher and take their audio paths from its
 * feeds, so no file name has to be fixed. Tests that need special options, such as a pinned day or
 * a rate, start a publisher of their own. The last test runs the episode maker directly and looks
 * at the files it writes.
 */
#include "platform/XmlDecoder.h"
#include "support/DemoPublisher.h"
#include "support/EpisodeProbe.h"

#include <httplib.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What a request brought back, including what arrived before it broke off.
struct Fetched
{
    // Stays 0 if the connection broke before any response header came.
    int status = 0;
    httplib::Headers headers;
    std::string body;
    bool complete = false; // the transfer ended without an error
    long long elapsedMs = 0;

    // Tells a header that is absent from one that is empty; several tests depend on the
    // difference.
    [[nodiscard]] std::optional<std::string> header(const char* name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

httplib::Client clientFor(const QString& base)
{
    const QUrl url(base);
    httplib::Client client(url.host().toStdString(), url.port());
    // Limits each wait for data, not the whole transfer. It is far longer than the pauses the
    // faults here ask for, so the client does not give up first.
    client.set_read_timeout(10, 0);
    return client;
}

// Collects the answer in callbacks instead of taking it from the result, because a transfer that
// fails leaves no response in the result. Status, headers and the bytes that did arrive stay
// available for the fault tests.
Fetched get(const QString& base, const std::string& target, const httplib::Headers& headers = {})
{
    // A new client for each request, so that a connection broken by a fault cannot affect the next
    // one.
    httplib::Client client = clientFor(base);
    Fetched fetched;
    // The steady clock is not moved by changes of the system time. The measured span includes
    // connecting and waiting for the headers.
    const auto start = std::chrono::steady_clock::now();
    const httplib::Result result = client.Get(
        target.c_str(), headers,
        [&fetched](const httplib::Response& response) {
            fetched.status = response.status;
            // Headers come before the first piece of the body. Returning true from either callback
            // lets the transfer go on.
            fetched.headers = response.headers;
            return true;
        },
        [&fetched](const char* data, std::size_t length) {
            fetched.body.append(data, length);
            return true;
        });
    // False after any transfer error, for example when the connection closes before the announced
    // length has arrived. An error status such as 404 still counts as complete.
    fetched.complete = bool(result);
    fetched.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return fetched;
}

// An empty result means that the body could not be decoded.
std::optional<XmlNode> decode(const std::string& body)
{
    XmlDecodeResult result = XmlDecoder().decode(QByteArray::fromStdString(body));
    return result.ok() ? std::optional<XmlNode>(result.root) : std::nullopt;
}

// Follows a path of element names downwards: "image/url" goes to the child image and then to its
// child url. The text is trimmed, so line breaks and indentation in the feed do not matter.
QString text(const XmlNode& node, QStringView path)
{
    XmlNode at = node;
    for (const QStringView name : path.split(u'/'))
        at = at.child(name);
    return at.text().trimmed();
}

// Compares bodies without printing them: audio would flood the output.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // Given both ends, mismatch stops at the end of the shorter body. For "abc" against "abxd" it
    // reports 2, and if one body is the beginning of the other it reports the shorter one's size.
    const auto differ = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                         << ", first difference at " << (differ.first - actual.begin());
}

// A file that cannot be opened gives an empty array, the same as an empty file, so tests that need
// the contents check for emptiness or size first.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes only the last part of the address, so it works for a full link and for a bare path:
// /audio/a.mp4 becomes audio/a.mp4 in the data directory.
QString audioFileOf(const QString& link)
{
    return QDir(DemoPublisher::dataDir()).filePath(u"audio/"_s + QUrl(link).fileName());
}

// Drops scheme, host and port; the caller chooses the server by the base it passes to get().
std::string pathOf(const QString& link)
{
    return QUrl(link).path().toStdString();
}

class DemoPublisherTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_publisher = std::make_unique<DemoPublisher>(); }
    static void TearDownTestSuite() { s_publisher.reset(); }

    // If the publisher did not start, the body of the test is skipped and the reason is printed as
    // a number.
    void SetUp() override { ASSERT_TRUE(s_publisher->isRunning()) << int(s_publisher->failure()); }

    static const DemoPublisher& publisher() { return *s_publisher; }

    // Fetches a feed and returns the channel element below its root. It can only note failures,
    // not stop the test, so after one it returns a null node and the caller's own checks go on
    // with that.
    static XmlNode channel(const std::string& path)
    {
        const Fetched fetched = get(publisher().feedBase(), path);
        EXPECT_EQ(fetched.status, 200) << path;
        const std::optional<XmlNode> root = decode(fetched.body);
        EXPECT_TRUE(root.has_value()) << path;
        return root ? root->child(u"channel") : XmlNode();
    }

    // The path of today's episode as the feed links it. It fetches the feed on every call, which
    // also puts a line in the request log.
    static std::string audioPath()
    {
        return pathOf(text(channel("/RSS/radio/podcast/today").child(u"item"), u"link"));
    }

private:
    static inline std::unique_ptr<DemoPublisher> s_publisher;
};

// --- feeds ------------------------------------------------------------------

struct FeedCase
{
    std::string path;
    QString title;
    // Both bounds are inclusive. They are loose here because the shared publisher runs without a
    // pinned day; the calendar test below checks exact counts.
    qsizetype minItems;
    qsizetype maxItems;
};

TEST_F(DemoPublisherTest, FeedsHaveTheirChannelTitleItemCountAndElements)
{
    const FeedCase cases[] = {
        { "/RSS/radio/podcast/today", u"Daybreak Dispatch"_s, 1, 1 },
        { "/RSS/radio/podcast/daily", u"Daybreak Dispatch"_s, 2, 30 },
        { "/RSS/radio/podcast/fireside", u"Fireside"_s, 2, 30 },
        { "/RSS/radio/podcast/archive", u"Archive"_s, 50, 100 },
    };
    // Paths as text() takes them, so "image/url" stands for a nested element.
    const QStringView required[] = { u"guid", u"title", u"description", u"duration", u"durationFormatted",
                                     u"pubDate", u"pubDateFormatted", u"link", u"image/url" };
    for (const FeedCase& feed : cases) {
        SCOPED_TRACE(feed.path);
        const XmlNode root = channel(feed.path);
        EXPECT_EQ(text(root, u"title"), feed.title);
        const QList<XmlNode> items = root.children(u"item");
        EXPECT_GE(items.size(), feed.minItems);
        EXPECT_LE(items.size(), feed.maxItems);
        QSet<QString> guids;
        for (const XmlNode& item : items) {
            for (const QStringView element : required)
                EXPECT_FALSE(text(item, element).isEmpty()) << element.toString().toStdString();
            guids.insert(text(item, u"guid"));
        }
        // A set keeps one of each, so it is smaller than the list as soon as a GUID occurs twice.
        EXPECT_EQ(guids.size(), items.size()) << "GUIDs repeat";
    }
}

TEST_F(DemoPublisherTest, TodayIsPublishedToday)
{
    // The day is read before and after the request, and either is accepted, so a run across
    // midnight does not fail.
    const QDate before = QDate::currentDate();
    const XmlNode item = channel("/RSS/radio/podcast/today").child(u"item");
    const QDate after = QDate::currentDate();
    const QString formatted = text(item, u"pubDateFormatted");
    // The C locale gives English names whatever the machine is set to, for example "Thursday,
    // December 31, 2026".
    const auto display = [](QDate day) { return QLocale::c().toString(day, u"dddd, MMMM d, yyyy"_s); };
    EXPECT_TRUE(formatted == display(before) || formatted == display(after)) << formatted.toStdString();
    // Looks for the day within the text, because pubDate also carries a weekday and a time.
    EXPECT_TRUE(text(item, u"pubDate").contains(QLocale::c().toString(after, u"dd MMM yyyy"_s))
                || text(item, u"pubDate").contains(QLocale::c().toString(before, u"dd MMM yyyy"_s)));
}

// Days where calendar arithmetic goes wrong: the turn of the year, the end of
// February in a leap year and the clock changes of two zones.
struct PinnedDay
{
    const char* date;
    // Written out by hand, so that the publisher's weekday is not checked with the same calendar
    // code that may have produced it.
    const char* weekday;
};

QDate dayOfGuid(const QString& guid)
{
    // Skips three letters and the dash: "DBD-20261231" gives 31 December 2026. A GUID of another
    // form gives an invalid date.
    return QDate::fromString(guid.mid(4), u"yyyyMMdd"_s);
}

TEST(DemoPublisherCalendar, EveryFeedIsWorkedOutForThePinnedDay)
{
    const PinnedDay days[] = {
        { "2026-12-31", "Thursday" }, { "2027-01-01", "Friday" },  { "2028-02-28", "Monday" },
        { "2028-02-29", "Tuesday" },  { "2028-03-01", "Wednesday" }, { "2027-03-28", "Sunday" },
        { "2027-10-31", "Sunday" },   { "2027-03-14", "Sunday" },  { "2027-11-07", "Sunday" },
    };
    for (const PinnedDay& pinned : days) {
        SCOPED_TRACE(pinned.date);
        const QDate day = QDate::fromString(QString::fromLatin1(pinned.date), Qt::ISODate);
        // Each day gets a new publisher, since the day is fixed by an option at its start. It is
        // stopped at the end of the loop's turn.
        DemoPublisher publisher({ u"--today"_s, QString::fromLatin1(pinned.date) });
        ASSERT_TRUE(publisher.isRunning()) << int(publisher.failure());
        // Like the fixture's helper, but asks the publisher of this turn. A body that cannot be
        // decoded gives a null node, which the checks below then reject.
        const auto channel = [&publisher](const std::string& path) {
            const std::optional<XmlNode> root = decode(get(publisher.feedBase(), path).body);
            return root ? root->child(u"channel") : XmlNode();
        };

        const XmlNode today = channel("/RSS/radio/podcast/today").child(u"item");
        // For the first pinned day this is "DBD-20261231".
        EXPECT_EQ(text(today, u"guid"), u"DBD-"_s + day.toString(u"yyyyMMdd"_s));
        // For the same day the title must begin with "Thursday 31 December: ", followed by the
        // episode's own words.
        EXPECT_TRUE(text(today, u"title").startsWith(QLocale::c().toString(day, u"dddd d MMMM: "_s)))
            << text(today, u"title").toStdString();
        EXPECT_TRUE(text(today, u"pubDateFormatted").startsWith(QLatin1String(pinned.weekday)));
        // The parsed time keeps the offset written in the feed, so date() is the day as published
        // there and not the day in the zone of this machine.
        EXPECT_EQ(QDateTime::fromString(text(today, u"pubDate"), Qt::RFC2822Date).date(), day)
            << text(today, u"pubDate").toStdString();

        // The daily list: the fourteen days up to today, each once, newest first.
        const QList<XmlNode> daily = channel("/RSS/radio/podcast/daily").children(u"item");
        ASSERT_EQ(daily.size(), 14);
        // Entry 0 is the pinned day and entry 13 the day thirteen days before it.
        for (qsizetype i = 0; i < daily.size(); ++i)
            EXPECT_EQ(dayOfGuid(text(daily.at(i), u"guid")), day.addDays(-i)) << i;

        // "Fireside": eight Fridays a week apart, the last on or before today.
        const QList<XmlNode> fireside = channel("/RSS/radio/podcast/fireside").children(u"item");
        ASSERT_EQ(fireside.size(), 8);
        const QDate lastFriday = dayOfGuid(text(fireside.first(), u"guid"));
        EXPECT_EQ(lastFriday.dayOfWeek(), Qt::Friday);
        EXPECT_LE(lastFriday, day);
        // Together with the check above, this leaves exactly one possible Friday. For Thursday
        // 2026-12-31 it is 25 December; for 2027-01-01, itself a Friday, it is that same day.
        EXPECT_GT(lastFriday, day.addDays(-7));
        for (qsizetype i = 0; i < fireside.size(); ++i)
            EXPECT_EQ(dayOfGuid(text(fireside.at(i), u"guid")), lastFriday.addDays(-7 * i)) << i;

        // The archive is older than both lists, and today's GUID is found by the lookup.
        const QList<XmlNode> archive = channel("/RSS/radio/podcast/archive").children(u"item");
        ASSERT_EQ(archive.size(), 60);
        for (const XmlNode& item : archive) {
            const QDate dated = dayOfGuid(text(item, u"guid"));
            // An invalid date sorts before all valid ones, so the comparison below would accept a
            // GUID without a readable date.
            EXPECT_TRUE(dated.isValid());
            // The oldest entries of the two lists lie 7 weeks, or 49 days, before the last Friday
            // and 13 days before today. For 2026-12-31 the archive must thus be older than 6
            // November for "FIR" and older than 18 December for the others.
            EXPECT_LT(dated, text(item, u"guid").startsWith(u"FIR") ? lastFriday.addDays(-49) : day.addDays(-13));
        }
        const std::string lookup = "/RSS/radio/podcast/guid/" + text(today, u"guid").toStdString();
        EXPECT_EQ(text(channel(lookup).child(u"item"), u"guid"), text(today, u"guid"));
    }
}

TEST_F(DemoPublisherTest, ChaptersCarryAllTheirElements)
{
    const XmlNode item = channel("/RSS/radio/podcast/today").child(u"item");
    const QList<XmlNode> chapters = item.child(u"chapters").children(u"chapter");
    // Fatal, because first() below needs at least one chapter.
    ASSERT_GE(chapters.size(), 2);
    for (const XmlNode& chapter : chapters) {
        for (const QStringView element : { u"start", u"startFormatted", u"title", u"description", u"image/url" })
            EXPECT_FALSE(text(chapter, element).isEmpty()) << element.toString().toStdString();
    }
    // The first chapter begins with the audio, so that every position belongs to a chapter.
    EXPECT_EQ(text(chapters.first(), u"start"), u"0");
}

TEST_F(DemoPublisherTest, ArchiveHoldsTheSpecialItems)
{
    const QList<XmlNode> items = channel("/RSS/radio/podcast/archive").children(u"item");
    int memberOnly = 0;
    int oneChapter = 0;
    int withoutChapters = 0;
    int emptyChapters = 0;
    // Gathers titles and descriptions of items and chapters after XML decoding. An entity or tag
    // found in here was therefore itself escaped in the feed, or stood in a CDATA section.
    QString texts;
    for (const XmlNode& item : items) {
        memberOnly += text(item, u"link").startsWith(publisher().memberBase()) ? 1 : 0;
        oneChapter += item.child(u"chapters").children(u"chapter").size() == 1 ? 1 : 0;
        // An item with no chapters element and one whose element is empty are different cases for
        // a reader of the feed, so they are counted apart.
        withoutChapters += item.child(u"chapters").isNull() ? 1 : 0;
        emptyChapters += !item.child(u"chapters").isNull() && item.child(u"chapters").children().isEmpty() ? 1 : 0;
        texts += text(item, u"title") + text(item, u"description");
        for (const XmlNode& chapter : item.child(u"chapters").children(u"chapter"))
            texts += text(chapter, u"title") + text(chapter, u"description");
    }
    EXPECT_GE(memberOnly, 1);
    EXPECT_GE(oneChapter, 1);
    EXPECT_GE(withoutChapters, 1);
    EXPECT_GE(emptyChapters, 1);
    // Every entity and tag that the app's text rules clean occurs somewhere.
    for (const QString& piece : { u"&apos;"_s, u"&quot;"_s, u"&nbsp;"_s, u"&amp;"_s, u"&lt;"_s, u"&gt;"_s, u"<p>"_s,
                                  u"</p>"_s, u"<br>"_s, u"<div>"_s, u"</div>"_s, u"<span>"_s, u"</span>"_s })
        EXPECT_TRUE(texts.contains(piece)) << piece.toStdString();
}

TEST_F(DemoPublisherTest, AnnouncementsListMessages)
{
    const Fetched fetched = get(publisher().feedBase(), "/RSS/radio/announcements");
    const std::optional<XmlNode> root = decode(fetched.body);
    ASSERT_TRUE(root.has_value());
    // This feed has items as its root and no channel element, which is why the helper channel() is
    // not used.
    EXPECT_EQ(root->name(), u"items");
    const QList<XmlNode> items = root->children(u"item");
    ASSERT_FALSE(items.isEmpty());
    for (const XmlNode& item : items) {
        EXPECT_FALSE(text(item, u"message").isEmpty());
        EXPECT_FALSE(text(item, u"spantype").isEmpty());
        // The element must be present but may be empty, unlike the two texts above.
        EXPECT_FALSE(item.child(u"url").isNull());
    }
}

TEST_F(DemoPublisherTest, ImagesArePng)
{
    const XmlNode item = channel("/RSS/radio/podcast/today").child(u"item");
    // One image of the item and one of a chapter, as the feed links both separately.
    const QString urls[] = { text(item, u"image/url"), text(item.child(u"chapters").child(u"chapter"), u"image/url") };
    for (const QString& url : urls) {
        const Fetched fetched = get(publisher().feedBase(), pathOf(url));
        EXPECT_EQ(fetched.status, 200) << url.toStdString();
        // Every PNG file starts with these eight bytes, so this checks the content itself and not
        // just the status.
        EXPECT_EQ(fetched.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << url.toStdString();
    }
}

// --- lookup -----------------------------------------------------------------

TEST_F(DemoPublisherTest, LookupAnswersTheItemOfAKnownGuid)
{
    QList<XmlNode> listed { channel("/RSS/radio/podcast/today").child(u"item"),
                            channel("/RSS/radio/podcast/fireside").child(u"item") };
    // From the archive: a member-only item and one with a single chapter.
    for (const XmlNode& item : channel("/RSS/radio/podcast/archive").children(u"item")) {
        const bool special = text(item, u"link").startsWith(publisher().memberBase())
            || item.child(u"chapters").children(u"chapter").size() == 1;
        // Two items are listed already, so at most two from the archive are added, in feed order.
        // Either of the two conditions is enough.
        if (special && listed.size() < 4)
            listed.append(item);
    }
    ASSERT_EQ(listed.size(), 4);
    for (const XmlNode& item : listed) {
        const QString guid = text(item, u"guid");
        SCOPED_TRACE(guid.toStdString());
        const XmlNode answer = channel("/RSS/radio/podcast/guid/" + guid.toStdString());
        const QList<XmlNode> items = answer.children(u"item");
        // Fatal, because first() is called on the list below.
        ASSERT_EQ(items.size(), 1);
        for (const QStringView element : { u"guid", u"title", u"link", u"duration", u"pubDate" })
            EXPECT_EQ(text(items.first(), element), text(item, element));
        // Compares the number of chapters and not their texts; for the item with a single chapter
        // both sides must give 1.
        EXPECT_EQ(items.first().child(u"chapters").children(u"chapter").size(),
                  item.child(u"chapters").children(u"chapter").size());
    }
}

TEST_F(DemoPublisherTest, LookupDecodesThePercentEncodedGuid)
{
    const QString guid = text(channel("/RSS/radio/podcast/today").child(u"item"), u"guid");
    // The dash would normally stay as it is, so it is named as a character to encode:
    // "DBD-20261231" becomes "DBD%2D20261231".
    const std::string encoded = QUrl::toPercentEncoding(guid, {}, "-").toStdString();
    // Makes sure that something was encoded; otherwise the lookup would prove nothing about
    // decoding.
    ASSERT_NE(encoded, guid.toStdString());
    EXPECT_EQ(text(channel("/RSS/radio/podcast/guid/" + encoded).child(u"item"), u"guid"), guid);
}

TEST_F(DemoPublisherTest, LookupOfAnUnknownGuidAnswersAChannelWithoutItem)
{
    // A GUID nobody has, one that reads like a file path once decoded, and an empty one. Each must
    // be answered with status 200, which channel() checks, and a channel without an item.
    for (const std::string guid : { "no-such-episode", "..%2F..%2Fmanifest.json", "" }) {
        SCOPED_TRACE(guid);
        const XmlNode answer = channel("/RSS/radio/podcast/guid/" + guid);
        EXPECT_FALSE(answer.isNull());
        EXPECT_TRUE(answer.children(u"item").isEmpty());
    }
}

// --- audio ------------------------------------------------------------------

TEST_F(DemoPublisherTest, DurationsAndChapterStartsMatchTheAudio)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QList<XmlNode> items = channel("/RSS/radio/podcast/daily").children(u"item");
    // Several episodes may link to the same audio file, and each file is fetched and probed just
    // once.
    QSet<QString> seen;
    for (const XmlNode& item : items) {
        const QString link = text(item, u"link");
        if (seen.contains(link))
            continue;
        seen.insert(link);
        SCOPED_TRACE(link.toStdString());
        const Fetched fetched = get(publisher().feedBase(), pathOf(link));
        ASSERT_EQ(fetched.status, 200);
        // The set has grown by then, so the files are called 1.mp4, 2.mp4 and so on.
        const QString path = scratch.filePath(QString::number(seen.size()) + u".mp4"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fetched.body.data(), qint64(fetched.body.size()));
        // Closing writes out what is still buffered; the probe opens the file by its path and
        // would otherwise find it incomplete.
        file.close();

        const std::optional<EpisodeFacts> facts = probeEpisode(path);
        ASSERT_TRUE(facts.has_value());
        // The tolerance of 0.03 seconds is 1323 frames at 44100 frames per second.
        EXPECT_NEAR(facts->seconds(), text(item, u"duration").toDouble(), 0.03);
        EXPECT_TRUE(facts->indexAtFront);
        EXPECT_EQ(facts->sampleRate, 44100);
        EXPECT_EQ(facts->channels, 2);
        QList<long long> feedStarts;
        // The feed gives whole seconds and the file milliseconds, so a start of 90 becomes 90000.
        // The lists must be equal, hence chapters in the file have to start on whole seconds.
        for (const XmlNode& chapter : item.child(u"chapters").children(u"chapter"))
            feedStarts.append(text(chapter, u"start").toLongLong() * 1000);
        EXPECT_EQ(facts->chapterStartsMs, feedStarts);
    }
    // Guards the loop: if the whole list linked to one file, the test would have checked only that
    // one.
    EXPECT_GE(seen.size(), 2);
}

TEST_F(DemoPublisherTest, AudioComesWholeWithItsLength)
{
    const std::string path = audioPath();
    const QByteArray file = fileBytes(audioFileOf(QString::fromStdString(path)));
    // Without this, a file that could not be read would be compared as if it were an empty one.
    ASSERT_FALSE(file.isEmpty());
    const Fetched fetched = get(publisher().feedBase(), path);
    EXPECT_EQ(fetched.status, 200);
    // An absent header compares unequal to any string, so this also checks that the header is
    // there.
    EXPECT_EQ(fetched.header("Content-Length"), std::to_string(file.size()));
    EXPECT_EQ(fetched.header("Content-Type"), "audio/mp4");
    EXPECT_EQ(fetched.header("Accept-Ranges"), "bytes");
    EXPECT_TRUE(sameBytes(fetched.body, file.toStdString()));
}

struct RangeCase
{
    std::string range;
    int status;
    long long first; // of the expected bytes; -1: none
    // Inclusive, as in the Range header itself.
    long long last;
};

TEST_F(DemoPublisherTest, AudioAnswersRanges)
{
    const std::string path = audioPath();
    const QByteArray file = fileBytes(audioFileOf(QString::fromStdString(path)));
    const long long size = file.size();
    // Keeps the fixed ranges below inside the file.
    ASSERT_GT(size, 1000);
    // With a file of 5000 bytes, "bytes=100-" means 100 to 4999 and "bytes=-300" the last 300, so
    // 4700 to 4999. An end past the file is pulled back to 4999. A start of 5000 is already behind
    // the last byte and gets 416.
    const RangeCase cases[] = {
        { "bytes=100-199", 206, 100, 199 },
        { "bytes=100-", 206, 100, size - 1 },
        { "bytes=-300", 206, size - 300, size - 1 },
        { "bytes=0-" + std::to_string(size * 10), 206, 0, size - 1 },
        { "bytes=" + std::to_string(size) + "-", 416, -1, -1 },
        { "bytes=" + std::to_string(size + 50) + "-" + std::to_string(size + 60), 416, -1, -1 },
    };
    for (const RangeCase& range : cases) {
        SCOPED_TRACE(range.range);
        const Fetched fetched = get(publisher().feedBase(), path, { { "Range", range.range } });
        EXPECT_EQ(fetched.status, range.status);
        if (range.status == 206) {
            EXPECT_EQ(fetched.header("Content-Range"),
                      "bytes " + std::to_string(range.first) + '-' + std::to_string(range.last) + '/' + std::to_string(size));
        }
        if (range.status == 416) {
            // A refused range tells the size with a star in place of the positions, so a client
            // can ask again correctly.
            EXPECT_EQ(fetched.header("Content-Range"), "bytes */" + std::to_string(size));
        }
        // Both ends are included, so the length needs the extra one: 100 to 199 are 100 bytes. A
        // refused range must have an empty body.
        const std::string expected = range.first < 0 ? std::string()
                                                     : file.mid(range.first, range.last - range.first + 1).toStdString();
        EXPECT_TRUE(sameBytes(fetched.body, expected));
    }
    // With this fault the server ignores the range: status 200, the whole file and no
    // Accept-Ranges header.
    const Fetched ignored = get(publisher().feedBase(), "/fault/noranges" + path, { { "Range", "bytes=100-" } });
    EXPECT_EQ(ignored.status, 200);
    EXPECT_EQ(ignored.header("Accept-Ranges"), std::nullopt);
    EXPECT_TRUE(sameBytes(ignored.body, file.toStdString()));
}

TEST_F(DemoPublisherTest, MemberOnlyAudioLiesOnTheMemberServer)
{
    QString link;
    for (const XmlNode& item : channel("/RSS/radio/podcast/archive").children(u"item")) {
        // Takes the first link that points to the member server and ignores the later ones.
        if (link.isEmpty() && text(item, u"link").startsWith(publisher().memberBase()))
            link = text(item, u"link");
    }
    ASSERT_FALSE(link.isEmpty());
    const Fetched fetched = get(publisher().memberBase(), pathOf(link));
    EXPECT_EQ(fetched.status, 200);
    EXPECT_TRUE(sameBytes(fetched.body, fileBytes(audioFileOf(link)).toStdString()));
}

TEST_F(DemoPublisherTest, FileNamesCannotLeaveTheDataDirectory)
{
    // Steps upwards with an encoded and a plain slash, a hidden file, a missing one, and an image
    // name asked for under the audio path. All must look alike to the client: not found.
    for (const std::string path : { "/audio/..%2Fmanifest.json", "/audio/../manifest.json", "/audio/.hidden.mp4",
                                    "/images/missing.png", "/audio/dispatch-tidewater.png" }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(get(publisher().feedBase(), path).status, 404);
    }
}

TEST_F(DemoPublisherTest, ClipsAreMadeAsAskedAndServed)
{
    // Three seconds at 48000 Hz in one channel with two chapters and the index at the end, which
    // is what the facts below are checked against.
    const TestClip wanted { 3.0, 48000, 1, 2, false, false };
    const QString name = DemoPublisher::clip(wanted);
    ASSERT_FALSE(name.isEmpty());
    const Fetched fetched = get(publisher().feedBase(), pathOf(publisher().audioUrl(name)));
    ASSERT_EQ(fetched.status, 200);
    QTemporaryDir scratch;
    const QString path = scratch.filePath(u"clip.mp4"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fetched.body.data(), qint64(fetched.body.size()));
    file.close();
    const std::optional<EpisodeFacts> facts = probeEpisode(path);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->sampleRate, 48000);
    EXPECT_EQ(facts->channels, 1);
    // 144000 frames, compared exactly.
    EXPECT_EQ(facts->audioFrames, 3 * 48000);
    EXPECT_FALSE(facts->indexAtFront);
    // Two chapters share the three seconds evenly, so the second starts at 1500 ms.
    EXPECT_EQ(facts->chapterStartsMs, (QList<long long> { 0, 1500 }));
}

// --- member services --------------------------------------------------------

struct MemberCase
{
    const char* service;
    QString login;
    QString password;
    const char* returnMe;
    // Whether "RAD" must be among the subscriptions in the reply.
    bool radio;
    const char* ug;
    const char* pg;
};

// Sends the form by POST and returns the root of the answer. If the request fails or the answer
// cannot be decoded it returns a null node, so the caller's comparisons fail instead of the test
// crashing.
XmlNode memberReply(const QString& base, const char* service, const httplib::Params& form)
{
    httplib::Client client = clientFor(base);
    const httplib::Result result = client.Post(service, form);
    EXPECT_TRUE(result && result->status == 200) << service;
    // The result may hold no response at all, so it is tested before its body is used.
    const std::optional<XmlNode> root = result ? decode(result->body) : std::nullopt;
    return root.value_or(XmlNode());
}

TEST_F(DemoPublisherTest, MemberServicesCheckNameAndPassword)
{
    const QList<DemoMember> members = DemoPublisher::members();
    // The test relies on the order too: the first member has the radio subscription and the second
    // does not.
    ASSERT_EQ(members.size(), 2);
    const DemoMember& radio = members.at(0);
    const DemoMember& reader = members.at(1);
    // The login in capitals must work like the original. A wrong or empty password and an unknown
    // login are all refused, and the last two columns show that the reply differs between a known
    // and an unknown name.
    const MemberCase cases[] = {
        { "/members/memberCheck", radio.login, radio.password, "1", true, "yes", "yes" },
        { "/members/autoCheck", radio.login, radio.password, "1", true, "yes", "yes" },
        { "/members/loginUser", radio.login, radio.password, "1", true, "yes", "yes" },
        { "/members/loginUser", radio.login.toUpper(), radio.password, "1", true, "yes", "yes" },
        { "/members/loginUser", reader.login, reader.password, "1", false, "yes", "yes" },
        { "/members/loginUser", radio.login, reader.password, "0", false, "yes", "no" },
        { "/members/loginUser", u"nobody@corvane.example"_s, radio.password, "0", false, "no", "no" },
        { "/members/memberCheck", radio.login, QString(), "0", false, "yes", "no" },
        { "/members/autoCheck", QString(), QString(), "0", false, "no", "no" },
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(std::string(c.service) + ' ' + c.login.toStdString());
        const XmlNode reply = memberReply(publisher().memberBase(), c.service,
                                          { { "username", c.login.toStdString() }, { "password", c.password.toStdString() } });
        EXPECT_EQ(text(reply, u"returnMe"), QLatin1StringView(c.returnMe));
        // Splitting at the commas compares whole entries, so a longer code that merely contains
        // these letters does not count.
        EXPECT_EQ(text(reply, u"subscriptions").split(u',').contains(u"RAD"_s), c.radio);
        EXPECT_EQ(text(reply, u"ug"), QLatin1StringView(c.ug));
        EXPECT_EQ(text(reply, u"pg"), QLatin1StringView(c.pg));
    }
}

TEST_F(DemoPublisherTest, MemberServicesTakeNoCredentialsFromTheUrl)
{
    const DemoMember member = DemoPublisher::members().value(0);
    // Both values are percent-encoded, because characters such as "@" or "&" would otherwise
    // change how the query is read.
    const std::string query = "?username=" + QUrl::toPercentEncoding(member.login).toStdString()
        + "&password=" + QUrl::toPercentEncoding(member.password).toStdString();
    // A correct name and password stand in the address while the form is empty. The service must
    // read only the form and so refuse.
    const XmlNode reply = memberReply(publisher().memberBase(), ("/members/memberCheck" + query).c_str(), {});
    EXPECT_EQ(text(reply, u"returnMe"), u"0");
    // The address also fails with GET, where 405 says that the method is not allowed.
    EXPECT_EQ(get(publisher().memberBase(), "/members/memberCheck" + query).status, 405);
}

// --- request log ------------------------------------------------------------

TEST_F(DemoPublisherTest, RequestLogHasALinePerRequest)
{
    // The publisher is shared, so its log holds the requests of earlier tests until it is cleared.
    publisher().clearRequestLog();
    get(publisher().feedBase(), "/RSS/radio/podcast/today");
    get(publisher().feedBase(), "/no/such/path?x=1");
    // One password in the address and one in the form. The first must appear masked in the log and
    // the second not at all.
    memberReply(publisher().memberBase(), "/members/loginUser?password=in-the-url", { { "username", "a" }, { "password", "b" } });

    const QStringList log = publisher().requestLog();
    ASSERT_EQ(log.size(), 3) << log.join(u'\n').toStdString();
    // The fields after the time: method, target with its query, status and which server answered.
    // The refused login still counts as 200, since the refusal is in the body.
    const QStringList expected[] = {
        { u"GET"_s, u"/RSS/radio/podcast/today"_s, u"200"_s, u"feed"_s },
        { u"GET"_s, u"/no/such/path?x=1"_s, u"404"_s, u"feed"_s },
        { u"POST"_s, u"/members/loginUser?password=***"_s, u"200"_s, u"member"_s },
    };
    for (qsizetype i = 0; i < log.size(); ++i) {
        // Fields are separated by single spaces, so a line must split into exactly five.
        const QStringList fields = log.at(i).split(u' ');
        ASSERT_EQ(fields.size(), 5) << log.at(i).toStdString();
        EXPECT_TRUE(QDateTime::fromString(fields.at(0), Qt::ISODateWithMs).isValid()) << fields.at(0).toStdString();
        // The first field is the time, which is checked only for its form because its value cannot
        // be known beforehand.
        EXPECT_EQ(fields.mid(1), expected[i]);
    }
    publisher().clearRequestLog();
    EXPECT_TRUE(publisher().requestLog().isEmpty());
}

// --- faults -----------------------------------------------------------------

enum class Length { Full, Absent, Any };
// What must have arrived of the body. AtMost is for a connection that breaks off, where bytes
// already sent may still be lost on the way.
enum class Received { Whole, Nothing, Exactly, AtMost, Any };
// NotWellFormed is a mistake within the text; Unfinished is a document that is correct as far as
// it goes but ends too early.
enum class XmlState { Ignored, WellFormed, NotWellFormed, Unfinished };

struct FaultCase
{
    const char* name;
    std::string target;
    int status;
    // False where the connection ends before the announced length has arrived.
    bool complete;
    Received received;
    long long bytes; // for Exactly and AtMost
    Length length;   // Full: the length of the whole audio file
    // Only a lower bound, because a busy machine may take any amount of time longer.
    long long minElapsedMs;
    XmlState xml;
};

TEST_F(DemoPublisherTest, FaultsMisbehaveAsAsked)
{
    const std::string audio = audioPath();
    const std::string today = "/RSS/radio/podcast/today";
    const std::string wholeAudio = fileBytes(audioFileOf(QString::fromStdString(audio))).toStdString();
    const long long audioSize = qsizetype(wholeAudio.size());
    // The file must be larger than the piece sent at once, which is 10000 bytes at this rate, and
    // larger than the byte counts in the faults.
    ASSERT_GT(audioSize, 20'000);
    const long long rate = 200'000;
    // The first piece goes at once, the rest at the rate.
    const long long paced = (audioSize - rate / 20) * 1000 / rate;
    // A fault can be asked for in the query or as a path prefix, and a prefix may join several
    // with commas: "slow:100,500" waits 100 ms and then answers 500. A name that is not known gets
    // 400 instead of being ignored.
    const FaultCase cases[] = {
        { "slow", audio + "?fault=slow:150", 200, true, Received::Whole, 0, Length::Full, 150, XmlState::Ignored },
        { "rate", audio + "?fault=rate:" + std::to_string(rate), 200, true, Received::Whole, 0, Length::Full, paced, XmlState::Ignored },
        { "drop", audio + "?fault=drop:1000", 200, false, Received::AtMost, 1000, Length::Full, 0, XmlState::Ignored },
        { "short", audio + "?fault=short:1000", 200, false, Received::Exactly, 1000, Length::Full, 0, XmlState::Ignored },
        { "nolength", audio + "?fault=nolength", 200, true, Received::Whole, 0, Length::Absent, 0, XmlState::Ignored },
        { "chunked", audio + "?fault=chunked", 200, true, Received::Whole, 0, Length::Absent, 0, XmlState::Ignored },
        { "stall", audio + "?fault=stall:200", 200, false, Received::Nothing, 0, Length::Full, 200, XmlState::Ignored },
        { "malformed", today + "?fault=malformed", 200, true, Received::Any, 0, Length::Any, 0, XmlState::NotWellFormed },
        { "truncated", today + "?fault=truncated", 200, true, Received::Any, 0, Length::Any, 0, XmlState::Unfinished },
        { "500", today + "?fault=500", 500, true, Received::Any, 0, Length::Any, 0, XmlState::Ignored },
        { "prefix", "/fault/slow:100,500" + today, 500, true, Received::Any, 0, Length::Any, 100, XmlState::Ignored },
        { "prefix keeps the path", "/fault/nolength" + today, 200, true, Received::Any, 0, Length::Absent, 0, XmlState::WellFormed },
        { "prefix on audio", "/fault/short:500" + audio, 200, false, Received::Exactly, 500, Length::Full, 0, XmlState::Ignored },
        { "unknown", today + "?fault=sideways", 400, true, Received::Any, 0, Length::Any, 0, XmlState::Ignored },
        { "html", audio + "?fault=html", 200, true, Received::Exactly, 57, Length::Any, 0, XmlState::Ignored },
        { "empty", audio + "?fault=empty", 200, true, Received::Exactly, 0, Length::Any, 0, XmlState::Ignored },
        { "partial", audio + "?fault=partial:5000", 206, true, Received::Exactly, 5000, Length::Any, 0, XmlState::Ignored },
        // The client here undoes the encoding.
        { "gzip", audio + "?fault=gzip", 200, true, Received::Whole, 0, Length::Any, 0, XmlState::Ignored },
    };
    for (const FaultCase& fault : cases) {
        SCOPED_TRACE(fault.name);
        const Fetched fetched = get(publisher().feedBase(), fault.target);
        EXPECT_EQ(fetched.status, fault.status);
        EXPECT_EQ(fetched.complete, fault.complete);
        EXPECT_GE(fetched.elapsedMs, fault.minElapsedMs);
        const long long received = qsizetype(fetched.body.size());
        // The right field counts only for Exactly and AtMost; the other kinds leave the byte count
        // at 0 in the table.
        switch (fault.received) {
        case Received::Whole: EXPECT_TRUE(sameBytes(fetched.body, wholeAudio)); break;
        case Received::Nothing: EXPECT_EQ(received, 0); break;
        case Received::Exactly: EXPECT_EQ(received, fault.bytes); break;
        case Received::AtMost: EXPECT_LE(received, fault.bytes); break;
        case Received::Any: break;
        }
        // Bodies that are cut short still announce the length of the whole file. That mismatch is
        // what lets a client notice the loss.
        if (fault.length == Length::Full) {
            EXPECT_EQ(fetched.header("Content-Length"), std::to_string(audioSize));
        }
        if (fault.length == Length::Absent) {
            EXPECT_FALSE(fetched.header("Content-Length").has_value());
        }
        if (fault.xml != XmlState::Ignored) {
            QXmlStreamReader reader(QByteArray::fromStdString(fetched.body));
            // Reads on until the document ends or an error stops the reader; atEnd() is true in
            // both cases, so the loop ends for broken documents too.
            while (!reader.atEnd())
                reader.readNext();
            const QXmlStreamReader::Error expected = fault.xml == XmlState::WellFormed ? QXmlStreamReader::NoError
                : fault.xml == XmlState::NotWellFormed ? QXmlStreamReader::NotWellFormedError
                                                       : QXmlStreamReader::PrematureEndOfDocumentError;
            EXPECT_EQ(reader.error(), expected) << reader.errorString().toStdString();
        }
    }
}

TEST_F(DemoPublisherTest, JunkBodiesSayWhatTheyAre)
{
    const std::string audio = audioPath();
    const long long size = fileBytes(audioFileOf(QString::fromStdString(audio))).size();
    EXPECT_EQ(get(publisher().feedBase(), audio + "?fault=html").header("Content-Type"), "text/html; charset=utf-8");
    // The fault gives the first 5000 bytes, so the last position is 4999, although no range was
    // asked for.
    EXPECT_EQ(get(publisher().feedBase(), audio + "?fault=partial:5000").header("Content-Range"),
              "bytes 0-4999/" + std::to_string(size));
    // The client asks for an unencoded body and the server compresses it all the same, which is
    // the point of this fault.
    const Fetched compressed = get(publisher().feedBase(), "/fault/gzip" + audio, { { "Accept-Encoding", "identity" } });
    EXPECT_EQ(compressed.header("Content-Encoding"), "gzip");
    // The announced length is that of the compressed body and so smaller than the file.
    EXPECT_LT(std::stoll(compressed.header("Content-Length").value_or("0")), size);
}

TEST_F(DemoPublisherTest, ChunkedBodiesSayChunked)
{
    const Fetched fetched = get(publisher().feedBase(), audioPath() + "?fault=chunked");
    EXPECT_EQ(fetched.header("Transfer-Encoding"), "chunked");
}

TEST_F(DemoPublisherTest, RateOptionPacesAudio)
{
    const long long rate = 100'000;
    // Here an option slows the publisher as a whole, so the address needs no fault. The path comes
    // from the shared publisher's feed, and the same file must be served here.
    DemoPublisher paced({ u"--rate"_s, QString::number(rate) });
    ASSERT_TRUE(paced.isRunning());
    const std::string audio = audioPath();
    const long long size = fileBytes(audioFileOf(QString::fromStdString(audio))).size();
    const Fetched fetched = get(paced.feedBase(), audio);
    EXPECT_TRUE(fetched.complete);
    EXPECT_EQ(qsizetype(fetched.body.size()), size);
    // For a file of 50000 bytes, 5000 go at once and the other 45000 take at least 450 ms at this
    // rate.
    EXPECT_GE(fetched.elapsedMs, (size - rate / 20) * 1000 / rate);
}

} // namespace

// The whole demo set in another layout, so that the app can be tried against
// a publisher that serves every episode that way.
TEST(DemoSetLayouts, TheMakerWritesEveryEpisodeOfTheSetInTheLayoutAsked)
{
    const struct
    {
        // An empty option stands for the layout the maker writes by default and is not passed on.
        const char* option;
        bool indexAtFront;
        bool fragments;
    } layouts[] = {{"", true, false}, {"--index-at-end", false, false}, {"--fragmented", true, true}};
    for (const auto& layout : layouts) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QStringList arguments {QStringLiteral("--demo"), QStringLiteral("--test"), QStringLiteral("--out"), dir.filePath(QStringLiteral("set"))};
        if (*layout.option)
            arguments << QString::fromLatin1(layout.option);
        QProcess maker;
        // CORVANE_BINARY_DIR must be a string literal from the build, as it is joined with the
        // rest of the path when compiling.
        maker.start(QStringLiteral(CORVANE_BINARY_DIR "/tools/episode-maker/episode-maker"), arguments);
        // Qt would wait only 30 seconds by default, and the maker writes a whole set of episodes.
        // False also covers a program that could not be started.
        ASSERT_TRUE(maker.waitForFinished(120'000)) << layout.option;
        ASSERT_EQ(maker.exitCode(), 0) << layout.option;
        const QDir audio(dir.filePath(QStringLiteral("set/audio")));
        const QStringList files = audio.entryList(QDir::Files);
        // Without any file the loop below would check nothing and the test would pass.
        ASSERT_FALSE(files.isEmpty()) << layout.option;
        for (const QString& name : files) {
            QFile file(audio.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // In an MP4 file moov names the box with the index and mdat the one with the sound.
            // The first place of each name in the bytes stands for the place of its box, so no
            // parser is needed.
            const qint64 moov = bytes.indexOf("moov");
            const qint64 mdat = bytes.indexOf("mdat");
            EXPECT_EQ(moov < mdat, layout.indexAtFront) << layout.option << " " << qPrintable(name);
            // The name moof marks a fragment with an index of its own. It must appear in the
            // fragmented layout and in neither of the others.
            EXPECT_EQ(bytes.contains("moof"), layout.fragments) << layout.option << " " << qPrintable(name);
        }
    }
}
