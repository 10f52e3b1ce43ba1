/*
 * Plays episodes through the whole app on a fake clock, network and audio source, and checks which
 * position is kept and where the next play begins. A position is written while playing and at a
 * pause; opening the episode again reads it, goes back 5 s and shows a notice, unless the position
 * lies too near either end. Tests create that position by playing or directly with table().keep(),
 * which has to come before the episode is opened. The same rows supply the share heard and the
 * time left that lists show.
 */
#include "player/ListeningPositions.h"
#include "storage/PositionTable.h"
#include "storage/datamanager.h"
#include "support/PlayerFixture.h"

#include <QFile>

namespace {

// Rows kept under this guid are found only because openToday() and playToday() play the episode
// that carries it.
const QString kGuid = QStringLiteral("DBD-20261223");
constexpr double kLengthMs = 600'000; // the fixture's decodable ten minutes

// The real database, with a count of the positions written to it.
class CountedDatabase final : public Database
{
public:
    // The counter is held by reference and belongs to the fixture, so it must outlive this
    // database and goes on counting across a restart().
    CountedDatabase(std::unique_ptr<Database> real, int& writes) : m_real(std::move(real)), m_writes(writes) {}
    // Counts by the start of the SQL text and before running it, so a failed write counts too, and
    // a write worded differently would be missed.
    SqlResult exec(const QString& statement, const QVariantList& values) override
    {
        if (statement.startsWith(QStringLiteral("INSERT INTO listeningpositions")))
            ++m_writes;
        return m_real->exec(statement, values);
    }

private:
    std::unique_ptr<Database> m_real;
    int& m_writes;
};

class ListeningPositionsTest : public PlayerFixture
{
protected:
    // The hook has to be in place before PlayerFixture::SetUp() runs, or the app would open its
    // database without the counter.
    void SetUp() override
    {
        fakes.platform.openDatabase = [this](const QString& path) {
            DatabaseOpenResult opened = QtSqlDatabase::open(path);
            // A failed open goes back unwrapped, so the app sees the failure; a wrapper around
            // null would crash at its first exec().
            if (opened.database)
                opened.database = std::make_unique<CountedDatabase>(std::move(opened.database), writes);
            return opened;
        };
        PlayerFixture::SetUp();
    }
    // The app quits and starts again on the same storage.
    void restart()
    {
        // The old app goes first, so that two of them never hold the same storage open.
        app.reset();
        SetUp();
    }
    [[nodiscard]] double position() const { return app->player()->position(); }
    // Made anew for each call from the current app's connection, so it stays valid after restart()
    // has replaced the app.
    [[nodiscard]] PositionTable table() const { return PositionTable(app->database().connection()); }
    // Today's episode as a downloaded copy: its file and its bookmark.
    void downloadToday()
    {
        // The file stays empty: its presence and the bookmark are enough for the player to treat
        // the episode as local. A failed ASSERT_TRUE leaves only this helper, not the calling
        // test.
        QFile file(fakes.storage.directory() + QStringLiteral("/DBD-20261223.mp4"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        BookmarkRow row;
        row.guid = kGuid;
        row.title = QStringLiteral("Today");
        app->database().addBookmark(row);
        app->database().getGUIDs();
    }

    int writes = 0;
};

TEST_F(ListeningPositionsTest, AStreamResumesAfterAQuitAFewSecondsBeforeWhereItWasLeft)
{
    openToday();
    fakes.clock.advance(100'000);
    const double left = position();
    ASSERT_NEAR(left, 100'000, 1'000);
    restart();

    openToday();
    EXPECT_TRUE(app->player()->playing());
    EXPECT_NEAR(position(), left - 5'000, 50) << "5 s back, so the sentence is heard again";
    const Label& notice = *app->playerPanel()->resumeNotice();
    EXPECT_TRUE(notice.visible());
    EXPECT_TRUE(notice.text().startsWith(QStringLiteral("Resumed at "))) << qPrintable(notice.text());
    // The two steps bracket the limit: 100 ms before kNoticeMs the notice still shows, 100 ms
    // after it the notice is gone.
    fakes.clock.advance(ListeningPositions::kNoticeMs - 100);
    EXPECT_TRUE(notice.visible());
    fakes.clock.advance(200);
    EXPECT_FALSE(notice.visible()) << "the notice shows for a few seconds";
}

TEST_F(ListeningPositionsTest, ADownloadedCopyResumesWhereTheClosedPlayerLeftIt)
{
    downloadToday();
    openToday();
    ASSERT_TRUE(app->player()->isLocal());
    fakes.clock.advance(47'000);
    app->player()->onPauseBtn();
    // The position is read after the pause has had time to take effect, so it is the place where
    // playback really stopped.
    fakes.clock.advance(3'000);
    const double left = position();
    app->goBackPlayer();
    fakes.clock.advance(1'000);
    restart();

    openToday();
    ASSERT_TRUE(app->player()->isLocal());
    EXPECT_NEAR(position(), left - 5'000, 50);
    EXPECT_TRUE(app->playerPanel()->resumeNotice()->visible());
}

TEST_F(ListeningPositionsTest, AStreamWaitsForItsSoundToArriveAtTheResumePoint)
{
    table().keep(kGuid, 300'000, qint64(kLengthMs));
    app->playToday();
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    FakeAudioSource& source = fakes.audioSources.last();
    // Kept at 300'000, the episode resumes at 295'000. With 200'000 decoded that point is still
    // missing; with 296'000 it has arrived.
    source.setDecodedLength(Frames::fromMs(200'000));
    source.open();
    source.progress(40, 100);
    EXPECT_FALSE(app->player()->playing()) << "the start threshold alone does not start it";
    source.setDecodedLength(Frames::fromMs(296'000));
    source.progress(50, 100);
    EXPECT_TRUE(app->player()->playing()) << "as soon as the resume point has arrived";
    EXPECT_NEAR(position(), 295'000, 50);
}

TEST_F(ListeningPositionsTest, AStreamWhoseResumePointArrivesWithItsLastBytesStartsThere)
{
    table().keep(kGuid, 300'000, qint64(kLengthMs));
    app->playToday();
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    FakeAudioSource& source = fakes.audioSources.last();
    source.setDecodedLength(Frames::fromMs(100'000));
    source.open();
    // The download is at 100 of 100, but only 100'000 ms are decoded, short of 295'000, so the
    // player keeps waiting. The rest is decoded before complete(), which then has to start
    // playback by itself.
    source.progress(100, 100);
    ASSERT_FALSE(app->player()->playing());
    source.setDecodedLength(Frames::fromMs(kLengthMs));
    source.complete();
    EXPECT_TRUE(app->player()->playing());
    EXPECT_NEAR(position(), 295'000, 50);
}

TEST_F(ListeningPositionsTest, AStreamOpenedAfreshBeforeItResumedSaysNothingOfAResume)
{
    table().keep(kGuid, 300'000, qint64(kLengthMs));
    app->playToday();
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    FakeAudioSource& stalled = fakes.audioSources.last();
    stalled.setDecodedLength(Frames::fromMs(100'000));
    stalled.open();
    stalled.progress(40, 100);
    // The number of loads shows that the retry asked for a new source and did not go on with the
    // stalled one.
    const qsizetype loads = fakes.audioSources.addresses().size();
    app->retryStream();
    ASSERT_EQ(fakes.audioSources.addresses().size(), loads + 1) << "opened afresh";
    FakeAudioSource& again = fakes.audioSources.last();
    again.setDecodedLength(Frames::fromMs(kLengthMs));
    again.open();
    again.progress(40, 100);
    ASSERT_TRUE(app->player()->playing());
    // The whole length is decoded and 300'000 is still kept, yet the retried stream starts at 0:
    // the pending resume was dropped, and its notice with it.
    EXPECT_NEAR(position(), 0, 50);
    EXPECT_FALSE(app->playerPanel()->resumeNotice()->visible());
}

struct EdgeCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    qint64 keptMs;
    std::optional<double> startMs; // none: from the start, without a notice
};

class ResumeEdgeTest : public ListeningPositionsTest, public ::testing::WithParamInterface<EdgeCase>
{
};

TEST_P(ResumeEdgeTest, ResumesOnlyMoreThanThirtySecondsFromBothEnds)
{
    table().keep(kGuid, GetParam().keptMs, qint64(kLengthMs));
    openToday();
    ASSERT_TRUE(app->player()->playing());
    EXPECT_NEAR(position(), GetParam().startMs.value_or(0), 50);
    EXPECT_EQ(app->playerPanel()->resumeNotice()->visible(), GetParam().startMs.has_value());
}

// Both limits are exclusive and apply to the kept position, before the 5 s are taken off: 30'001
// resumes at 25'001, although that is itself under 30 s. The upper limit is 600'000 - 30'000 =
// 570'000. A position past the end counts as too near it.
INSTANTIATE_TEST_SUITE_P(Edges, ResumeEdgeTest,
                         ::testing::Values(EdgeCase{"AtThirtySeconds", 30'000, std::nullopt},
                                           EdgeCase{"JustPastThirtySeconds", 30'001, 25'001},
                                           EdgeCase{"JustShortOfTheLastThirty", 569'999, 564'999},
                                           EdgeCase{"AtTheLastThirty", 570'000, std::nullopt},
                                           EdgeCase{"PastTheEnd", 700'000, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListeningPositionsTest, StartOverPlaysFromTheStartAndHidesTheNotice)
{
    table().keep(kGuid, 200'000, qint64(kLengthMs));
    openToday();
    ASSERT_NEAR(position(), 195'000, 50);
    // The notice names where playback starts, not what was kept: 200'000 - 5'000 = 195'000 ms,
    // which is 3 min 15 s.
    EXPECT_EQ(app->playerPanel()->resumeNotice()->text(), QStringLiteral("Resumed at 03:15"));
    app->startOver();
    EXPECT_TRUE(app->player()->playing());
    EXPECT_NEAR(position(), 0, 50);
    EXPECT_FALSE(app->playerPanel()->resumeNotice()->visible());
}

TEST_F(ListeningPositionsTest, AnEpisodeHeardToItsEndIsPlayedAndStartsAgainFromTheStart)
{
    table().keep(kGuid, 200'000, qint64(kLengthMs));
    openToday();
    playTheLastSeconds();
    const Heard heard = app->listening().heard(kGuid);
    EXPECT_TRUE(heard.played);
    EXPECT_EQ(heard.share, 1.0);
    EXPECT_EQ(heard.msLeft, 0);
    // The row itself remains, since it carries the played mark; only its position goes back to 0.
    EXPECT_EQ(table().read(kGuid)->positionMs, 0) << "its position is forgotten";

    openToday();
    EXPECT_NEAR(position(), 0, 50);
    EXPECT_FALSE(app->playerPanel()->resumeNotice()->visible());
}

TEST_F(ListeningPositionsTest, AJumpToTheEndIsNotHearingItAndKeepsThePosition)
{
    openToday();
    fakes.clock.advance(60'000);
    app->player()->onPauseBtn();
    fakes.clock.advance(1'000);
    // seekTo() takes seconds while position() gives milliseconds, hence the division: 600'000
    // becomes 600.
    app->player()->seekTo(kLengthMs / 1000);
    fakes.clock.advance(1'000);
    const Heard heard = app->listening().heard(kGuid);
    EXPECT_FALSE(heard.played);
    // The kept position is still the 60'000 from before the jump, which leaves about 540'000.
    EXPECT_NEAR(double(heard.msLeft), kLengthMs - 60'000, 1'000);
}

TEST_F(ListeningPositionsTest, ListsReadTheShareHeardAndTheTimeLeftOfEveryEpisodeAtOnce)
{
    // A is at 150'000 of 600'000, so its share is 0.25 with 450'000 left. C has a length of 0, for
    // which the share must be 0 and not the result of a division by zero.
    table().keep(QStringLiteral("A"), 150'000, 600'000);
    table().markPlayed(QStringLiteral("B"), 300'000);
    table().keep(QStringLiteral("C"), 10'000, 0); // no length known
    const QHash<QString, Heard> heard = app->listening().heardAll();
    ASSERT_EQ(heard.size(), 3);
    EXPECT_FALSE(heard[QStringLiteral("A")].played);
    EXPECT_DOUBLE_EQ(heard[QStringLiteral("A")].share, 0.25);
    EXPECT_EQ(heard[QStringLiteral("A")].msLeft, 450'000);
    EXPECT_TRUE(heard[QStringLiteral("B")].played);
    EXPECT_EQ(heard[QStringLiteral("B")].share, 1.0);
    EXPECT_EQ(heard[QStringLiteral("C")].share, 0.0);
    EXPECT_FALSE(app->listening().heard(QStringLiteral("none")).played);
    EXPECT_EQ(app->listening().heard(QStringLiteral("none")).share, 0.0);

    // keep() replaces position and length, giving 60'000 / 300'000 = 0.2, but must leave the
    // played mark alone.
    table().keep(QStringLiteral("B"), 60'000, 300'000);
    EXPECT_TRUE(app->listening().heard(QStringLiteral("B")).played) << "played once stays played when heard again";
    EXPECT_DOUBLE_EQ(app->listening().heard(QStringLiteral("B")).share, 0.2);
}

TEST_F(ListeningPositionsTest, TheDownloadedRowSaysWhatWasHeardAsSoonAsItIsWritten)
{
    downloadToday();
    app->loadBookMarks();
    // Reads the row afresh at each call, because toMap() returns a copy that would not follow
    // later changes.
    const auto row = [&] { return app->catalogue()->bookmarkList()->rows().value(0).toMap(); };
    ASSERT_EQ(row().value(QStringLiteral("guid")), kGuid);
    EXPECT_EQ(row().value(QStringLiteral("heardText")), QString());

    openToday();
    fakes.clock.advance(60'000);
    app->player()->onPauseBtn();
    fakes.clock.advance(1'000);
    // The list is not loaded again here, so the row has to follow the write by itself. Of 600 s,
    // 60 are heard: 540 s are 9 minutes and the share is 0.1.
    EXPECT_EQ(row().value(QStringLiteral("heardText")), QStringLiteral("9 min left"));
    EXPECT_NEAR(row().value(QStringLiteral("heardShare")).toDouble(), 0.1, 0.01);
    EXPECT_TRUE(row().value(QStringLiteral("rowName")).toString().endsWith(QStringLiteral(", 9 minutes left")));

    app->player()->onResumeBtn();
    playTheLastSeconds();
    EXPECT_EQ(row().value(QStringLiteral("heardText")), QStringLiteral("Played"));
    // A played row has no bar, so its share is 0 here although Heard reports 1.0.
    EXPECT_EQ(row().value(QStringLiteral("heardShare")), 0.0);
}

TEST_F(ListeningPositionsTest, PlayingWritesAtMostOncePerTenSecondsAndSeeksAddNone)
{
    openToday();
    // Reset after opening, so that writes made by the opening itself do not count.
    writes = 0;
    // Ten rounds of twice 5 s make 100 s of playing, with a seek in the middle of each. If seeks
    // caused writes of their own, the count would go well past 10.
    for (int i = 0; i < 10; ++i) {
        fakes.clock.advance(5'000);
        app->player()->jumpAhead();
        fakes.clock.advance(5'000);
    }
    EXPECT_GE(writes, 9) << "written while playing";
    EXPECT_LE(writes, 10) << "100 s of playing";
    const double before = position();
    // The stored position may trail by the ten seconds between writes, plus 15 s allowed for a
    // jump since the last one.
    EXPECT_LE(before - double(table().read(kGuid)->positionMs), 10'000 + 15'000) << "a kill would lose little";

    writes = 0;
    app->player()->onPauseBtn();
    fakes.clock.advance(1'000);
    EXPECT_EQ(writes, 1) << "a pause is written";
    // After a pause the stored position is the exact one, hence a tolerance of 1 ms where playing
    // allowed 25 s.
    EXPECT_NEAR(double(table().read(kGuid)->positionMs), position(), 1);
    fakes.clock.advance(60'000);
    EXPECT_EQ(writes, 1) << "nothing while paused";
}

} // namespace
