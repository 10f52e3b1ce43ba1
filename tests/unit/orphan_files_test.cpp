// Episode files that no bookmark lists (as after a damaged database was set
// aside): listed from what the file tells, looked up online for their rows,
// never deleted on a guess.
#include "support/AppFixture.h"
#include "support/DownloadsFixture.h"
#include "support/FeedXml.h"

#include "catalogue/BookmarkListRows.h"
#include "platform/XmlDecoder.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

#include <QFile>
#include <QVariantMap>

#include <algorithm>

namespace {

const QString kOrphan = QStringLiteral("FIR-20261218");
const QString kOther = QStringLiteral("FIR-20261211");
const QString kKept = QStringLiteral("DBD-20261223");
const QString kLookupPath = QStringLiteral("/RSS/radio/podcast/guid/");

// 12:34 of sound.
const Frames kLength = Frames::fromMs(754'000);

void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("audio");
}

// The record the lookup finds for a GUID, as a player download's is built.
PodcastRecord lookedUpRecord(const QString& guid, const QString& title)
{
    FeedItemSpec item;
    item.guid = guid;
    item.title = title;
    const XmlNode channel = XmlDecoder().decode(feedXml(QStringLiteral("Fireside"), {item})).root.child(u"channel");
    return recordFromLookupItem(channel, channel.child(u"item"), QStringLiteral("false"));
}

const BookmarkEntry* rowOf(const datamanager& db, const QString& guid)
{
    const QList<BookmarkEntry>& rows = db.getbookmarkCollection();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const BookmarkEntry& b) { return b.guid == guid; });
    return found == rows.end() ? nullptr : &*found;
}

// The row of the downloaded list that shows this GUID, or an empty map.
QVariantMap shownRow(const ListControl& list, const QString& guid)
{
    for (const QVariant& row : list.rows())
        if (row.toMap().value(QStringLiteral("guid")).toString() == guid)
            return row.toMap();
    return {};
}

// The downloads on the fake host: the files are real files in the storage
// directory, the lookups wait for the test's answer.
class OrphanFilesTest : public DownloadsFixture
{
protected:
    void SetUp() override
    {
        DownloadsFixture::SetUp();
        // A download with its bookmark, and an orphan file of the same length.
        writeFile(path(kKept));
        BookmarkRow kept = bookmarkFromRecord(lookedUpRecord(kKept, QStringLiteral("Kept")));
        db->addBookmark(kept);
        orphan(kOrphan);
    }
    void orphan(const QString& guid)
    {
        writeFile(path(guid));
        probe.setLength(path(guid), kLength);
    }
    // A new run over the same storage directory and database.
    void restart(bool connected)
    {
        host.connected = connected;
        start();
        downloads->listOrphanFiles();
        downloads->lookUpOrphanFiles();
    }
    // The stand-in row: the GUID for the title, the file's length, nothing else.
    void expectStandIn(const QString& guid)
    {
        const BookmarkEntry* row = rowOf(*db, guid);
        ASSERT_NE(row, nullptr);
        BookmarkRow expected;
        expected.guid = guid;
        expected.title = guid;
        expected.duration = QStringLiteral("754");
        expected.durationFormatted = QStringLiteral("12:34");
        EXPECT_EQ(static_cast<const BookmarkRow&>(*row), expected);
    }
    [[nodiscard]] QVariantMap listed(const QString& guid)
    {
        downloads->loadBookMarks();
        return shownRow(*catalogue.bookmarkList(), guid);
    }
};

TEST_F(OrphanFilesTest, AnOrphanFoundByTheLookupGetsItsBookmarkBackAndIsListedWithItsTitle)
{
    restart(true);
    ASSERT_EQ(host.lookups.size(), 1u) << "only the file without a bookmark is looked up";
    EXPECT_EQ(host.lookups.front().guid, kOrphan);
    const PodcastRecord found = lookedUpRecord(kOrphan, QStringLiteral("Fireside talk"));
    host.answerLookup(found);

    const BookmarkEntry* row = rowOf(*db, kOrphan);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(static_cast<const BookmarkRow&>(*row), bookmarkFromRecord(found)) << "the row a player download stores";
    EXPECT_TRUE(db->checkMatch(kOrphan)) << "it counts as downloaded";
    EXPECT_EQ(listed(kOrphan).value(QStringLiteral("myTitle")).toString(), QStringLiteral("Fireside talk"));
    EXPECT_EQ(rowOf(*db, kKept)->title, QStringLiteral("Kept")) << "the download's own bookmark stays";
    EXPECT_TRUE(QFile::exists(path(kOrphan)));

    restart(true);
    EXPECT_TRUE(host.lookups.empty()) << "an episode with its bookmark back is not asked for again";
}

TEST_F(OrphanFilesTest, OneTheLookupCannotFindIsListedByItsGuidAndLengthAndCanBePlayedAndDeleted)
{
    struct Case
    {
        const char* name;
        std::optional<PodcastRecord> answer;
    };
    // No item or a failure reach the room as no record; so does an item of another episode.
    const Case cases[] = {{"not found", std::nullopt}, {"another episode", lookedUpRecord(kOther, QStringLiteral("Other"))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orphan(kOrphan);
        restart(true);
        ASSERT_EQ(host.lookups.size(), 1u);
        host.answerLookup(c.answer);
        expectStandIn(kOrphan);
        EXPECT_EQ(rowOf(*db, kOther), nullptr);

        const QVariantMap row = listed(kOrphan);
        EXPECT_EQ(row.value(QStringLiteral("myTitle")).toString(), kOrphan);
        EXPECT_EQ(row.value(QStringLiteral("locallabel")).toString(), QStringLiteral("12:34"));
        const int index = int(catalogue.bookmarkList()->rows().indexOf(QVariant(row)));
        host.played.clear();
        downloads->playBookmark(index);
        EXPECT_EQ(host.played, QStringList{kOrphan});

        host.busy = false;
        downloads->requestDelete(index);
        ASSERT_TRUE(device.dialogs().answer(QStringLiteral("DELETE")));
        EXPECT_FALSE(QFile::exists(path(kOrphan)));
        EXPECT_EQ(rowOf(*db, kOrphan), nullptr);
        EXPECT_TRUE(QFile::exists(path(kKept)));
    }
}

TEST_F(OrphanFilesTest, AFileThatIsNotAudioIsListedWithoutALength)
{
    writeFile(path(kOther)); // the probe knows no length for it
    restart(false);
    const BookmarkEntry* row = rowOf(*db, kOther);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->title, kOther);
    EXPECT_TRUE(row->duration.isEmpty());
    EXPECT_TRUE(row->durationFormatted.isEmpty());
    EXPECT_TRUE(QFile::exists(path(kOther)));
}

TEST_F(OrphanFilesTest, OfflineTheyAreListedFromTheFilesAndLookedUpOnceTheConnectionIsThere)
{
    shell.but1()->setEnabled(false);
    restart(false);
    EXPECT_TRUE(host.lookups.empty()) << "no lookup offline";
    EXPECT_TRUE(shell.but1()->enabled()) << "the downloaded tab works: it lists the file";
    host.busy = true;
    downloads->readServicemarks();
    EXPECT_EQ(shownRow(*catalogue.bookmarkList(), kOrphan).value(QStringLiteral("myTitle")).toString(), kOrphan);
    EXPECT_TRUE(catalogue.bookmarkList()->visible());

    // The connection returns: the stand-in is asked for once in this run.
    host.connected = true;
    downloads->lookUpOrphanFiles();
    ASSERT_EQ(host.lookups.size(), 1u);
    host.answerLookup(std::nullopt);
    downloads->lookUpOrphanFiles();
    EXPECT_TRUE(host.lookups.empty()) << "at most one lookup per file in a run";

    // A later start online asks again, and the list in view takes the found title at once.
    restart(true);
    ASSERT_EQ(host.lookups.size(), 1u);
    host.shownMode = ScreenMode::bookmark;
    host.busy = true;
    downloads->readServicemarks();
    host.answerLookup(lookedUpRecord(kOrphan, QStringLiteral("Found at last")));
    EXPECT_EQ(shownRow(*catalogue.bookmarkList(), kOrphan).value(QStringLiteral("myTitle")).toString(),
              QStringLiteral("Found at last"));
}

TEST_F(OrphanFilesTest, TheLookupsGoOneAtATimeAndWithoutOrphansNothingIsAsked)
{
    // Without orphans: no probe, no row, no lookup.
    ASSERT_TRUE(QFile::remove(path(kOrphan)));
    restart(true);
    EXPECT_TRUE(probe.probed().isEmpty());
    EXPECT_TRUE(host.lookups.empty());
    EXPECT_EQ(db->getbookmarkCollection().size(), 1);

    const QStringList guids{QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3")};
    for (const QString& guid : guids)
        orphan(guid);
    restart(true);
    for (int answered = 0; answered < guids.size(); ++answered) {
        downloads->lookUpOrphanFiles(); // the connection returning meanwhile
        ASSERT_EQ(host.lookups.size(), 1u) << answered;
        host.answerLookup(std::nullopt);
    }
    EXPECT_TRUE(host.lookups.empty());
    EXPECT_EQ(host.lookedUp, guids);
}

TEST_F(OrphanFilesTest, NothingIsDeletedOrReplacedOnAGuess)
{
    // While the lookups run, the user deletes one orphan and downloads the other anew.
    orphan(kOther);
    restart(true);
    ASSERT_EQ(host.lookups.size(), 1u);
    const BookmarkRow downloaded = bookmarkFromRecord(lookedUpRecord(kOther, QStringLiteral("Downloaded")));
    db->addBookmark(downloaded);
    downloads->deleteBookmark(kOrphan);
    while (!host.lookups.empty())
        host.answerLookup(lookedUpRecord(host.lookups.front().guid, QStringLiteral("Found")));
    EXPECT_EQ(host.lookedUp, (QStringList{kOther, kOrphan}));
    db->getBookmarks();
    EXPECT_EQ(rowOf(*db, kOrphan), nullptr) << "no row for a file that is gone";
    ASSERT_NE(rowOf(*db, kOther), nullptr);
    EXPECT_EQ(static_cast<const BookmarkRow&>(*rowOf(*db, kOther)), downloaded) << "a download's bookmark stays";

    // A database that lost its rows for a moment never has a bookmark replaced by a stand-in.
    BookmarkRow standIn;
    standIn.guid = kKept;
    standIn.title = kKept;
    db->adoptBookmark(standIn);
    db->getBookmarks();
    EXPECT_EQ(rowOf(*db, kKept)->title, QStringLiteral("Kept"));
    EXPECT_TRUE(QFile::exists(path(kKept)) && QFile::exists(path(kOther)));
}

// The whole application on the doubles: start-up, the lookup on the fake
// HTTP client, the reconnect and the player.
class OrphanFilesAppTest : public AppFixture
{
protected:
    [[nodiscard]] QString path(const QString& guid) const
    {
        return fakes.storage.directory() + u'/' + guid + QStringLiteral(".mp4");
    }
    void orphan(const QString& guid)
    {
        writeFile(path(guid));
        fakes.audioProbe.setLength(path(guid), kLength);
    }
    [[nodiscard]] QList<FakeHttpClient::Request> lookups() const
    {
        QList<FakeHttpClient::Request> out;
        for (const auto& r : fakes.http.requests())
            if (r.url.path().startsWith(kLookupPath))
                out << r;
        return out;
    }
    [[nodiscard]] const BookmarkEntry* row(const QString& guid) const { return rowOf(app->database(), guid); }
};

TEST_F(OrphanFilesAppTest, AnOnlineStartLooksUpEachOrphanByItsGuid)
{
    start();
    EXPECT_TRUE(lookups().isEmpty()) << "no orphan, no request";

    struct Case
    {
        const char* name;
        std::function<void(FakeHttpClient&, HttpClient::RequestId)> answer;
        QString title;
    };
    FeedItemSpec item;
    item.guid = kOrphan;
    item.title = QStringLiteral("Fireside talk");
    const Case cases[] = {
        {"found", [&](FakeHttpClient& http, auto id) { http.answer(id, feedXml(QStringLiteral("Fireside"), {item})); },
         QStringLiteral("Fireside talk")},
        {"no item", [](FakeHttpClient& http, auto id) { http.answer(id, feedXml(QStringLiteral("Fireside"), {})); }, kOrphan},
        {"HTTP failure", [](FakeHttpClient& http, auto id) { http.fail(id, HttpFailure{HttpFailureKind::Network, 0}); }, kOrphan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        QFile::remove(fakes.storage.directory() + QStringLiteral("/CorvaneRadio.db"));
        orphan(kOrphan);
        const qsizetype before = lookups().size();
        start();
        ASSERT_EQ(lookups().size(), before + 1);
        EXPECT_EQ(lookups().last().url.path(), kLookupPath + kOrphan);
        answer(QStringLiteral("/RSS/radio/podcast/today"), todayFeedXml());
        c.answer(fakes.http, lookups().last().id);
        ASSERT_NE(row(kOrphan), nullptr);
        EXPECT_EQ(row(kOrphan)->title, c.title);

        app->loadBookMarks();
        ASSERT_EQ(app->catalogue()->bookmarkList()->rows().size(), 1);
        EXPECT_EQ(app->catalogue()->bookmarkList()->rows().first().toMap().value(QStringLiteral("myTitle")).toString(), c.title);
        app->playBookmark(0);
        EXPECT_EQ(app->episodes().chosenPodcast.myguid(), kOrphan);
        ASSERT_FALSE(fakes.audioSources.addresses().isEmpty());
        EXPECT_EQ(fakes.audioSources.addresses().last().toLocalFile(), path(kOrphan)) << "played from its file";
        EXPECT_TRUE(QFile::exists(path(kOrphan)));
    }
}

TEST_F(OrphanFilesAppTest, AnOfflineStartListsTheOrphanAndTheReturningConnectionLooksItUp)
{
    orphan(kOrphan);
    fakes.device.reachability().setReachable(false);
    start();
    EXPECT_TRUE(lookups().isEmpty());
    EXPECT_EQ(app->state().mode, ScreenMode::bookmark);
    const QVariantList rows = app->catalogue()->bookmarkList()->rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toMap().value(QStringLiteral("myTitle")).toString(), kOrphan);
    EXPECT_EQ(rows.first().toMap().value(QStringLiteral("locallabel")).toString(), QStringLiteral("12:34"));

    fakes.device.reachability().setReachable(true);
    ASSERT_EQ(lookups().size(), 1);
    EXPECT_EQ(lookups().last().url.path(), kLookupPath + kOrphan);
    fakes.device.reachability().setReachable(false);
    fakes.device.reachability().setReachable(true);
    EXPECT_EQ(lookups().size(), 1) << "once a run";
}

} // namespace
