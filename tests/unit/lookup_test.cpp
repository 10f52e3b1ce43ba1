#include "support/AppFixture.h"
#include "support/FeedXml.h"

#include "catalogue/CatalogueItem.h"
#include "platform/XmlDecoder.h"
#include "storage/BookmarkRow.h"
#include "storage/datamanager.h"

#include <QFile>

namespace {

const QString kLookup = QStringLiteral("http://127.0.0.1:8390/RSS/radio/podcast/guid/");

XmlNode itemNode(const QString& guid)
{
    FeedItemSpec spec;
    spec.guid = guid;
    return XmlDecoder().decode(todayFeedXml(spec)).root.child(u"channel").child(u"item");
}

class LookupTest : public AppFixture
{
protected:
    void SetUp() override
    {
        start();
        answer(QStringLiteral("/RSS/radio/podcast/today"), todayFeedXml());
    }
    // The archive shown with three entries, and the middle one's play button tapped.
    void playTheMiddleOfThreeArchiveEntries()
    {
        app->loadArchive();
        QList<FeedItemSpec> items;
        for (const char* guid : {"A-1", "A-2", "A-3"})
            items.append(FeedItemSpec{QString::fromLatin1(guid)});
        answer(QStringLiteral("/RSS/radio/podcast/archive"), feedXml(QStringLiteral("Archive"), items));
        app->playListItem(1);
    }
    void answerLookup(const FeedItemSpec& item) { ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml(item))); }
    [[nodiscard]] QStringList archiveGuids()
    {
        QStringList guids;
        for (const CatalogueItem& entry : app->lists().items(HeldList::archive))
            guids << entry.item.child(u"guid").text();
        return guids;
    }
};

TEST_F(LookupTest, TheAddressCarriesTheGuidAsOneSegment)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("DBD-20261223"), QStringLiteral("DBD-20261223")},
        {QStringLiteral("a/b"), QStringLiteral("a%2Fb")},
        {QStringLiteral("../x"), QStringLiteral("..%2Fx")},
        {QStringLiteral("x?y#z"), QStringLiteral("x%3Fy%23z")},
        {QStringLiteral("caf\u00E9 1"), QStringLiteral("caf%C3%A9%201")},
    };
    for (const auto& [guid, segment] : cases) {
        app->requestPlay(itemNode(guid));
        EXPECT_EQ(app->episodes().currentGUIDURL, kLookup + segment);
        EXPECT_EQ(fakes.http.last().url.toString(QUrl::FullyEncoded), kLookup + segment);
        EXPECT_EQ(fakes.http.last().url.path(QUrl::FullyEncoded), QStringLiteral("/RSS/radio/podcast/guid/") + segment);
    }
}

TEST_F(LookupTest, AGuidThatNamesNoSegmentSendsNothing)
{
    for (const QString& guid : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        const qsizetype before = fakes.http.requests().size();
        app->requestPlay(itemNode(guid));
        EXPECT_EQ(fakes.http.requests().size(), before) << qPrintable(guid);
        EXPECT_FALSE(app->state().isBusy);
    }
}

TEST_F(LookupTest, PlayAndDownloadDifferOnlyInForceDownload)
{
    app->requestDownload(itemNode(QStringLiteral("A-2")));
    EXPECT_TRUE(app->state().isBusy);
    EXPECT_EQ(app->episodes().playMode, QStringLiteral("playanddown"));
    answerLookup({QStringLiteral("A-2")});
    EXPECT_EQ(app->episodes().chosenPodcast.forceDownload(), QStringLiteral("true"));
    EXPECT_EQ(app->episodes().chosenPodcast.myguid(), QStringLiteral("A-2"));
    EXPECT_EQ(app->episodes().currentGUID, QStringLiteral("A-2"));
    EXPECT_FALSE(app->player()->isLocal());
    EXPECT_FALSE(app->state().isBusy);

    app->requestPlay(itemNode(QStringLiteral("A-2")));
    EXPECT_EQ(app->episodes().playMode, QStringLiteral("play"));
    answerLookup({QStringLiteral("A-2")});
    EXPECT_EQ(app->episodes().chosenPodcast.forceDownload(), QStringLiteral("false"));
}

TEST_F(LookupTest, MemberContentAndMissingChapterListsLeaveTheArchive)
{
    struct Case
    {
        const char* name;
        FeedItemSpec item;
        bool playable;
    };
    FeedItemSpec member{QStringLiteral("A-2")};
    member.link = QStringLiteral("http://127.0.0.1:8391/audio/members-only.mp4");
    FeedItemSpec memberInPath{QStringLiteral("A-2")};
    memberInPath.link = QStringLiteral("http://cdn.example/mirror?of=http://127.0.0.1:8391/x.mp4");
    FeedItemSpec oneChapter{QStringLiteral("A-2")};
    oneChapter.chapters = 1;
    FeedItemSpec emptyChapters{QStringLiteral("A-2")};
    emptyChapters.chapters = 0;
    FeedItemSpec noChapters{QStringLiteral("A-2")};
    noChapters.chapters = -1;
    const Case cases[] = {
        {"member server", member, false},        {"member server anywhere in the link", memberInPath, false},
        {"one chapter", oneChapter, false},      {"empty chapters", emptyChapters, false},
        {"no chapters element", noChapters, false}, {"two or more chapters", FeedItemSpec{QStringLiteral("A-2")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh app each time: an archive once held is not fetched again.
        app.reset();
        SetUp();
        playTheMiddleOfThreeArchiveEntries();
        ASSERT_EQ(app->catalogue()->archiveList()->selectedIndex(), 1);
        answerLookup(c.item);
        EXPECT_EQ(archiveGuids(), c.playable ? (QStringList{QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3")})
                                             : (QStringList{QStringLiteral("A-1"), QStringLiteral("A-3")}));
        EXPECT_TRUE(dialogTitles().isEmpty()) << "refused without a message";
        EXPECT_FALSE(app->state().isBusy);
        if (!c.playable) {
            EXPECT_EQ(app->catalogue()->archiveList()->rows().size(), 2);
            EXPECT_EQ(app->catalogue()->archiveList()->selectedIndex(), -1);
        }
    }
}

TEST_F(LookupTest, AnAnswerWithoutItemKeepsTheEntry)
{
    playTheMiddleOfThreeArchiveEntries();
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Archive"), {})));
    EXPECT_EQ(archiveGuids().size(), 3);
    EXPECT_FALSE(app->state().isBusy);
}

TEST_F(LookupTest, AFailedLookupReleasesTheTabs)
{
    app->requestPlay(itemNode(QStringLiteral("A-2")));
    ASSERT_TRUE(app->state().isBusy);
    fakes.http.fail(fakes.http.last().id, HttpFailure{HttpFailureKind::Timeout, 0});
    EXPECT_FALSE(app->state().isBusy);
}

TEST_F(LookupTest, NotPlayableOnTheTodayScreenStaysThere)
{
    app->catalogue()->dailyList()->show();
    app->playToday();
    FeedItemSpec one;
    one.chapters = 1;
    answerLookup(one);
    EXPECT_EQ(app->state().mode, QStringLiteral("today"));
    EXPECT_EQ(app->shell()->but3()->mode(), QStringLiteral("selected"));
    for (ListControl* list : app->catalogue()->lists())
        EXPECT_FALSE(list->visible());
    EXPECT_EQ(app->episodes().chosenPodcast.forceDownload(), QStringLiteral("false"));
    EXPECT_TRUE(app->episodes().chosenPodcast.myguid().isEmpty()) << "the record holds only forceDownload";
}

TEST_F(LookupTest, NotPlayableFromTheDownloadedListShowsTheListAgain)
{
    BookmarkRow row;
    row.guid = QStringLiteral("FIR-1");
    row.title = QStringLiteral("Talk");
    app->database().addBookmark(row);
    app->loadBookMarks();
    ASSERT_EQ(app->state().mode, QStringLiteral("bookmark"));
    app->catalogue()->bookmarkList()->setSelectedIndex(0);
    app->requestPlay(itemNode(QStringLiteral("FIR-1")));
    FeedItemSpec one;
    one.guid = QStringLiteral("FIR-1");
    one.chapters = 1;
    answerLookup(one);
    EXPECT_EQ(app->catalogue()->bookmarkList()->selectedIndex(), -1) << "the list was read again";
    EXPECT_TRUE(app->catalogue()->bookmarkList()->visible());
    EXPECT_FALSE(app->state().isBusy);
}

TEST_F(LookupTest, PlayingADownloadSendsNoRequestAndPlaysTheFile)
{
    BookmarkRow row;
    row.guid = QStringLiteral("DBD-20261201");
    row.title = QStringLiteral("Stored");
    row.link = QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4");
    row.chapterStartString = QStringLiteral("0~60");
    app->database().addBookmark(row);
    app->database().getGUIDs();
    QFile file(fakes.storage.directory() + QStringLiteral("/DBD-20261201.mp4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const qsizetype before = fakes.http.requests().size();
    app->requestLocalPlay(row);
    EXPECT_EQ(fakes.http.requests().size(), before);
    EXPECT_EQ(app->episodes().chosenPodcast.myguid(), QStringLiteral("DBD-20261201"));
    EXPECT_EQ(app->episodes().chosenPodcast.forceDownload(), QStringLiteral("false"));
    EXPECT_TRUE(app->player()->isLocal());
    ASSERT_FALSE(fakes.audioSources.addresses().isEmpty());
    EXPECT_EQ(fakes.audioSources.addresses().last().toLocalFile(), file.fileName());
}

} // namespace
