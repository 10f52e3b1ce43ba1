#include "support/EpisodesFixture.h"

#include "episodes/RecordBuilding.h"
#include "storage/BookmarkRow.h"

#include <optional>

namespace {

const QString kLookup = QStringLiteral("http://127.0.0.1:8390/RSS/radio/podcast/guid/");

// Sends the spec through feed text and the decoder, so the app gets a node of the same shape as
// one from a received feed.
XmlNode itemNode(const QString& guid)
{
    FeedItemSpec spec;
    spec.guid = guid;
    return XmlDecoder().decode(todayFeedXml(spec)).root.child(u"channel").child(u"item");
}

class LookupTest : public EpisodesFixture
{
protected:
    void SetUp() override
    {
        feedToday();
        host.steps.clear();
    }
    void answerLookup(const FeedItemSpec& item) { answerLast(todayFeedXml(item)); }
    // The steps of the not-playable path on each screen.
    static QStringList notPlayableSteps(ScreenMode mode)
    {
        if (mode == ScreenMode::today)
            return {QStringLiteral("emptyChapterArray"), QStringLiteral("returnToToday"), QStringLiteral("rereadDownloads"),
                    QStringLiteral("rereadGUIDs")};
        if (mode == ScreenMode::bookmark)
            return {QStringLiteral("emptyChapterArray"), QStringLiteral("reloadDownloadedList"), QStringLiteral("rereadGUIDs")};
        return {QStringLiteral("emptyChapterArray"), QStringLiteral("dropChosenEntry"), QStringLiteral("rereadDownloads"),
                QStringLiteral("hideThrobber"), QStringLiteral("rereadGUIDs")};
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
        lookup.requestPlay(itemNode(guid));
        EXPECT_EQ(episodes().currentGUIDURL, kLookup + segment);
        EXPECT_EQ(http.last().url.toString(QUrl::FullyEncoded), kLookup + segment);
        EXPECT_EQ(http.last().url.path(QUrl::FullyEncoded), QStringLiteral("/RSS/radio/podcast/guid/") + segment);
    }
}

TEST_F(LookupTest, TheFeedServerBaseMayEndInASlash)
{
    config.feedServerBase = QStringLiteral("http://127.0.0.1:8390//");
    lookup.requestPlay(itemNode(QStringLiteral("A-2")));
    EXPECT_EQ(episodes().currentGUIDURL, kLookup + QStringLiteral("A-2"));
}

TEST_F(LookupTest, AGuidThatNamesNoSegmentSendsNothing)
{
    for (const QString& guid : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        SCOPED_TRACE(qPrintable(guid));
        host.steps.clear();
        const qsizetype before = http.requests().size();
        lookup.requestPlay(itemNode(guid));
        EXPECT_EQ(http.requests().size(), before);
        EXPECT_FALSE(host.busy);
        // Nothing was fetched, so nothing was emptied: the screen only drops what cannot be played.
        EXPECT_EQ(host.steps, notPlayableSteps(ScreenMode::today).mid(1));
    }
}

TEST_F(LookupTest, PlayAndDownloadDifferOnlyInForceDownload)
{
    host.playerLocal = true;
    lookup.requestDownload(itemNode(QStringLiteral("A-2")));
    EXPECT_TRUE(host.busy);
    EXPECT_EQ(episodes().playMode, PlayMode::playanddown);
    answerLookup({QStringLiteral("A-2")});
    EXPECT_EQ(episodes().chosenPodcast.forceDownload(), QStringLiteral("true"));
    EXPECT_EQ(episodes().chosenPodcast.myguid(), QStringLiteral("A-2"));
    EXPECT_EQ(episodes().chosenPodcast.chapterStartString(), QStringLiteral("0~120~240"));
    EXPECT_EQ(episodes().currentGUID, QStringLiteral("A-2"));
    EXPECT_EQ(episodes().todayGUID, QStringLiteral("DBD-20261223")) << "today's episode stays today's";
    EXPECT_FALSE(host.playerLocal);
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(host.steps, (QStringList{QStringLiteral("emptyChapterArray"), QStringLiteral("openPlayer")}));

    lookup.requestPlay(itemNode(QStringLiteral("A-2")));
    EXPECT_EQ(episodes().playMode, PlayMode::play);
    answerLookup({QStringLiteral("A-2")});
    EXPECT_EQ(episodes().chosenPodcast.forceDownload(), QStringLiteral("false"));
}

TEST_F(LookupTest, MemberContentAndMissingChapterListsAreNotPlayedOnAnyScreen)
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
    for (const ScreenMode mode : {ScreenMode::archive, ScreenMode::daily, ScreenMode::fireside, ScreenMode::today,
                                  ScreenMode::bookmark}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(mode);
            host.steps.clear();
            host.shownMode = mode;
            lookup.requestPlay(itemNode(QStringLiteral("A-2")));
            answerLookup(c.item);
            EXPECT_EQ(host.steps, c.playable ? (QStringList{QStringLiteral("emptyChapterArray"), QStringLiteral("openPlayer")})
                                             : notPlayableSteps(mode));
            EXPECT_TRUE(host.dialogs.isEmpty()) << "refused without a message";
            EXPECT_FALSE(host.busy);
        }
    }
}

TEST_F(LookupTest, AnUnknownScreenOnlyRereadsTheGuids)
{
    host.shownMode = static_cast<ScreenMode>(-1); // a mode no screen has
    lookup.requestPlay(itemNode(QStringLiteral("A-2")));
    FeedItemSpec one{QStringLiteral("A-2")};
    one.chapters = 1;
    answerLookup(one);
    EXPECT_EQ(host.steps, (QStringList{QStringLiteral("emptyChapterArray"), QStringLiteral("rereadGUIDs")}));
}

TEST_F(LookupTest, AnAnswerWithoutItemOrNotAFeedKeepsTheEntry)
{
    for (const QByteArray& answer : {feedXml(QStringLiteral("Archive"), {}), QByteArray("<feed><item/></feed>")}) {
        host.steps.clear();
        host.shownMode = ScreenMode::archive;
        lookup.requestPlay(itemNode(QStringLiteral("A-2")));
        answerLast(answer);
        EXPECT_FALSE(host.steps.contains(QStringLiteral("dropChosenEntry")));
        EXPECT_FALSE(host.steps.contains(QStringLiteral("openPlayer")));
        EXPECT_EQ(episodes().chosenPodcast.myguid(), QStringLiteral("DBD-20261223")) << "the chosen episode stays";
        EXPECT_FALSE(host.busy);
    }
}

TEST_F(LookupTest, AFailedLookupReleasesTheTabs)
{
    lookup.requestPlay(itemNode(QStringLiteral("A-2")));
    ASSERT_TRUE(host.busy);
    host.throbber = true;
    http.fail(http.last().id, HttpFailure{HttpFailureKind::Timeout, 0});
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(host.throbber);
    EXPECT_EQ(host.steps, QStringList{QStringLiteral("endRequest")});
}

TEST_F(LookupTest, ADownloadWhoseLookupFindsNoAnswerFailsAndAPlayStaysSilent)
{
    struct Case
    {
        const char* name;
        bool download;
        std::function<void(HttpClient::RequestId)> end;
        QList<HttpFailureKind> told;
    };
    const Case cases[] = {
        {"refused", true, [&](auto id) { http.fail(id, HttpFailure{HttpFailureKind::Network, 0}); }, {HttpFailureKind::Network}},
        {"no answer in time", true, [&](auto id) { http.fail(id, HttpFailure{HttpFailureKind::Timeout, 0}); }, {HttpFailureKind::Timeout}},
        {"not a feed", true, [&](auto id) { http.answer(id, QByteArray("<html/>")); }, {HttpFailureKind::BadDocument}},
        {"no item", true, [&](auto id) { http.answer(id, feedXml(QStringLiteral("Fireside"), {})); }, {}},
        {"a play refused", false, [&](auto id) { http.fail(id, HttpFailure{HttpFailureKind::Network, 0}); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.unfetched.clear();
        if (c.download)
            lookup.requestDownload(itemNode(QStringLiteral("A-2")));
        else
            lookup.requestPlay(itemNode(QStringLiteral("A-2")));
        c.end(http.last().id);
        EXPECT_EQ(host.unfetched, c.told);
        EXPECT_FALSE(host.busy);
    }
}

TEST_F(LookupTest, NotPlayableOnTheTodayScreenStaysThere)
{
    programme.playToday();
    FeedItemSpec one;
    one.chapters = 1;
    answerLookup(one);
    EXPECT_EQ(host.steps, notPlayableSteps(ScreenMode::today));
    EXPECT_EQ(episodes().chosenPodcast.forceDownload(), QStringLiteral("false"));
    EXPECT_TRUE(episodes().chosenPodcast.myguid().isEmpty()) << "the record holds only forceDownload";
}

TEST_F(LookupTest, PlayingADownloadSendsNoRequestAndOpensTheStoredRow)
{
    BookmarkRow row;
    row.guid = QStringLiteral("DBD-20261201");
    row.title = QStringLiteral("Stored");
    row.link = QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4");
    row.chapterStartString = QStringLiteral("0~60");

    const qsizetype before = http.requests().size();
    lookup.requestLocalPlay(row);
    EXPECT_EQ(http.requests().size(), before);
    EXPECT_EQ(episodes().chosenPodcast.myguid(), QStringLiteral("DBD-20261201"));
    EXPECT_EQ(episodes().chosenPodcast.forceDownload(), QStringLiteral("false"));
    EXPECT_EQ(episodes().chosenPodcast.chapterStartString(), QStringLiteral("0~60"));
    EXPECT_TRUE(host.playerLocal);
    EXPECT_TRUE(host.busy);
    EXPECT_EQ(host.steps, QStringList{QStringLiteral("openPlayer")});
}

TEST_F(LookupTest, AStoredEpisodesRecordIsFetchedWithoutOpeningAnything)
{
    FeedItemSpec found{QStringLiteral("FIR-1")};
    found.title = QStringLiteral("Fireside talk");
    struct Case
    {
        const char* name;
        QString guid;
        std::function<void(HttpClient::RequestId)> answer;
        bool found;
    };
    const Case cases[] = {
        {"its item", QStringLiteral("FIR-1"), [&](auto id) { http.answer(id, feedXml(QStringLiteral("Fireside"), {found})); }, true},
        {"no item", QStringLiteral("FIR-1"), [&](auto id) { http.answer(id, feedXml(QStringLiteral("Fireside"), {})); }, false},
        {"another episode's item", QStringLiteral("FIR-2"), [&](auto id) { http.answer(id, feedXml(QStringLiteral("Fireside"), {found})); }, false},
        {"not a feed", QStringLiteral("FIR-1"), [&](auto id) { http.answer(id, QByteArray("<feed><item/></feed>")); }, false},
        {"a failure", QStringLiteral("FIR-1"), [&](auto id) { http.fail(id, HttpFailure{HttpFailureKind::HttpStatus, 404}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.steps.clear();
        std::optional<std::optional<PodcastRecord>> answered;
        lookup.fetchRecord(c.guid, [&](std::optional<PodcastRecord> record) { answered = std::move(record); });
        EXPECT_EQ(http.last().url.toString(), kLookup + c.guid);
        EXPECT_FALSE(answered) << "the answer comes later";
        c.answer(http.last().id);
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->has_value(), c.found);
        if (c.found) {
            const XmlNode channel = XmlDecoder().decode(feedXml(QStringLiteral("Fireside"), {found})).root.child(u"channel");
            EXPECT_EQ(bookmarkFromRecord(**answered),
                      bookmarkFromRecord(recordFromLookupItem(channel, channel.child(u"item"), QStringLiteral("false"))))
                << "the record a player download stores";
        }
        EXPECT_TRUE(host.steps.isEmpty()) << "nothing opens, nothing leaves a screen";
        EXPECT_FALSE(host.busy);
        EXPECT_EQ(episodes().chosenPodcast.myguid(), QStringLiteral("DBD-20261223")) << "the chosen episode stays";
    }
    // A GUID that names no lookup is not found, and nothing is asked.
    const qsizetype before = http.requests().size();
    bool notFound = false;
    lookup.fetchRecord(QStringLiteral(".."), [&](std::optional<PodcastRecord> record) { notFound = !record; });
    EXPECT_TRUE(notFound);
    EXPECT_EQ(http.requests().size(), before);
}

} // namespace
