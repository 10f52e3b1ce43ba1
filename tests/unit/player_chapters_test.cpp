/*
 * Checks how chapters drive the player and its panel: opening the view, jumping to a row,
 * following the position, the chapter and skip buttons, and the text shown in the rows. Apart from
 * the last test, each one runs in the player fixture with today's episode open; the tests of
 * ChapterRuleTest replace its chapters with fixed ones, so that expected positions can be worked
 * out by hand. Chapter starts are strings in seconds, the slider counts seconds and the player's
 * position milliseconds, so the two differ by a factor of 1000.
 */
#include "controls/PlayerPanelControls.h"
#include "player/PlayerChapters.h"
#include "support/PlayerFixture.h"


namespace {

using PlayerChaptersTest = PlayerFixture;

TEST_F(PlayerChaptersTest, TheChaptersButtonTogglesTheViewAndClosesTheSleepView)
{
    openToday();
    PlayerPanelControls& p = *app->playerPanel();
    p.sleepview()->show();
    app->shiftChapterView();
    EXPECT_TRUE(p.chapterview()->visible());
    EXPECT_FALSE(p.sleepview()->visible());
    app->shiftChapterView();
    EXPECT_FALSE(p.chapterview()->visible());
}

TEST_F(PlayerChaptersTest, ARowsJumpPlaysFromItsChapterAndClosesTheView)
{
    openToday();
    // The jump needs a second chapter that starts after 0, or landing there would look the same as
    // starting over.
    ASSERT_GE(app->chapters().chapterArray().size(), 2);
    const double start = app->chapters().chapterArray().at(1).start.toDouble();
    ASSERT_GT(start, 0);
    app->player()->onPauseBtn();
    app->shiftChapterView();
    app->playChapter(1);
    ASSERT_TRUE(app->player()->playing()) << "a jump plays, also from a pause";
    // The start is cut to whole seconds before the jump: a start of 367.8 would land at 367,000
    // ms.
    EXPECT_NEAR(app->player()->position(), std::trunc(start) * 1000.0, 1.0);
    EXPECT_EQ(app->chapters().count(), 1);
    EXPECT_EQ(app->chapters().count(), 1);
    EXPECT_EQ(app->playerPanel()->mdGrid2()->selectedIndex(), 1);
    EXPECT_FALSE(app->playerPanel()->chapterview()->visible());
    EXPECT_TRUE(app->player()->controls()->pauseBtn()->visible());
}

TEST_F(PlayerChaptersTest, AStartThatIsNotANumberGoesNowhereAndAnEmptyOneIsTheBeginning)
{
    openToday();
    app->player()->setPosition(120'000);
    // Text that is no number leaves the player at 120 s, while an empty start moves it to 0.
    app->setPlayerListChange(QStringLiteral("soon"));
    EXPECT_NEAR(app->player()->position(), 120'000, 1.0);
    app->setPlayerListChange(QString());
    EXPECT_NEAR(app->player()->position(), 0, 1.0);
    app->playChapter(99); // no such row
    EXPECT_NEAR(app->player()->position(), 0, 1.0);
}

} // namespace

namespace {

ChapterEntry chapterAt(const char* start)
{
    return ChapterEntry{QString::fromLatin1(start), {}, {}, {}, {}, QStringLiteral("dbd")};
}

class ChapterRuleTest : public PlayerFixture
{
protected:
    // Today's episode open in the player with chapters at 0, 367, 961 and 1513 s, thirty minutes long.
    void openWithChapters(QList<ChapterEntry> chapters = {chapterAt("0"), chapterAt("367"), chapterAt("961"), chapterAt("1513")})
    {
        FakeAudioSource& source = openToday();
        source.setDecodedLength(Frames::fromMs(1'800'000));
        // Set after opening, so that this list replaces the chapters that came with the episode.
        app->chapters().setChapterArray(std::move(chapters));
    }
    // Plays from `ms` and lets a tick of the play timer run (within the next second).
    void tickAt(double ms)
    {
        // The tick sees a position between ms and ms + 1000, so callers keep that second free of
        // chapter starts.
        app->player()->setPosition(ms);
        fakes.clock.advance(1000);
    }
    [[nodiscard]] double positionMs() const { return app->player()->position(); }
};

TEST_F(ChapterRuleTest, TheCurrentChapterIsTheLastWhoseStartLiesStrictlyBeforeTheSlider)
{
    openWithChapters();
    struct Case
    {
        double sliderValue;
        std::optional<int> current;
    };
    // At 367 the second chapter has not begun, as 367 is not before 367, so the answer is still 0;
    // 368 gives 1. At 0 no start lies before the slider, and there is no current chapter.
    for (const Case& c : {Case{367, 0}, Case{368, 1}, Case{400, 1}, Case{961, 1}, Case{1600, 3}, Case{0, std::nullopt}})
        EXPECT_EQ(app->chapters().currentChapter(c.sliderValue), c.current) << c.sliderValue;

    // Playing follows: both counts, and the selection while the chapter view is closed.
    tickAt(399'000);
    EXPECT_EQ(app->chapters().count(), 1);
    EXPECT_EQ(app->chapters().count(), 1);
    EXPECT_EQ(app->playerPanel()->mdGrid2()->selectedIndex(), 1);
    app->shiftChapterView();
    // 1,000 s lies past the third start at 961, so the count moves to index 2 while the open view
    // keeps row 1 selected.
    tickAt(1'000'000);
    EXPECT_EQ(app->chapters().count(), 2) << "the counts follow with the view open";
    EXPECT_EQ(app->playerPanel()->mdGrid2()->selectedIndex(), 1) << "the selection does not move under the listener";
}

TEST_F(ChapterRuleTest, ThePanelNamesTheChapterThatPlaysAsThePositionCrossesItsStart)
{
    const auto titled = [](const char* start, const char* title) {
        ChapterEntry c = chapterAt(start);
        c.title = QString::fromUtf8(title);
        return c;
    };
    openWithChapters({titled("0", "Opening"), titled("367", "Guest &amp; host"), titled("961", "Close")});
    const Label& shown = *app->playerPanel()->chapterTitle();
    // The strict rule gives no current chapter at 0, yet the label already names the first one.
    EXPECT_EQ(shown.text(), QStringLiteral("Opening")) << "an episode starts in its first chapter";
    PlayerChapters& chapters = app->chapters();
    struct Case
    {
        double sliderValue;
        const char* title;
    };
    // The label keeps to the strict rule at 367 and 961. The last row goes back from 1700 to 12,
    // so it must follow backwards too.
    for (const Case& c : {Case{367, "Opening"}, Case{368, "Guest & host"}, Case{961, "Guest & host"}, Case{962, "Close"},
                          Case{1700, "Close"}, Case{12, "Opening"}}) {
        chapters.follow(c.sliderValue);
        EXPECT_EQ(shown.text(), QString::fromUtf8(c.title)) << c.sliderValue;
    }
    // The ticks move it, and so do the chapter buttons.
    tickAt(400'000);
    EXPECT_EQ(shown.text(), QStringLiteral("Guest & host"));
    app->player()->doChapNext();
    EXPECT_EQ(shown.text(), QStringLiteral("Close"));

    // An episode without chapters has its one empty entry: no chapter is named.
    chapters.setChapterArray({chapterAt("")});
    EXPECT_EQ(shown.text(), QString());
}

TEST_F(ChapterRuleTest, TheChapterButtonsWrapAroundAndGoToTheStarts)
{
    openWithChapters();
    SoundPlayer& player = *app->player();
    player.doChapNext();
    EXPECT_NEAR(positionMs(), 367'000, 1);
    EXPECT_EQ(app->playerPanel()->mdGrid2()->selectedIndex(), 1);
    // From index 1 the first step goes back to 0, the second wraps to index 3, which starts at
    // 1,513 s.
    player.doChapPrev();
    player.doChapPrev(); // before the first: the last
    EXPECT_EQ(app->chapters().count(), 3);
    EXPECT_NEAR(positionMs(), 1'513'000, 1);
    player.doChapNext(); // after the last: the first
    EXPECT_EQ(app->chapters().count(), 0);
    EXPECT_NEAR(positionMs(), 0, 1);
}

TEST_F(ChapterRuleTest, ASingleOrEmptyChapterJumpsToItsStart)
{
    // With one chapter, next and previous both lead to that same chapter. The position is moved to
    // 120 s before each, so that the jump shows.
    openWithChapters({chapterAt("")});
    app->player()->setPosition(120'000);
    app->player()->doChapNext();
    EXPECT_NEAR(positionMs(), 0, 1) << "an empty start counts as 0";
    app->player()->setPosition(120'000);
    app->player()->doChapPrev();
    EXPECT_NEAR(positionMs(), 0, 1);
}

TEST_F(ChapterRuleTest, SkipsMoveFifteenSecondsAndStopAtTheEnds)
{
    openWithChapters();
    SoundPlayer& player = *app->player();
    struct Case
    {
        double from;
        bool ahead;
        double to;
    };
    // 10 s less 15 would be -5 s and is held at 0. 1,790 s plus 15 would be 1,805 s, past the
    // length of 1,800 s, and starts over at 0 instead of stopping at the end.
    const Case cases[] = {{60'000, true, 75'000}, {60'000, false, 45'000}, {10'000, false, 0},
                          {1'790'000, true, 0} /* fewer than 15 s left: from the beginning */};
    for (const Case& c : cases) {
        player.setPosition(c.from);
        c.ahead ? player.jumpAhead() : player.jumpBack();
        EXPECT_NEAR(positionMs(), c.to, 1) << c.from << (c.ahead ? " ahead" : " back");
    }

    // While paused a skip starts from the pause position and plays.
    player.setPosition(100'000);
    fakes.clock.advance(2000);
    player.onPauseBtn();
    ASSERT_FALSE(player.playing());
    // Read after the pause, since the two seconds played have moved it. The skip counts a fraction
    // of a millisecond as a whole one before it adds 15,000.
    const double paused = double(player.engine().pausePosition());
    player.jumpAhead();
    ASSERT_TRUE(player.playing());
    EXPECT_NEAR(positionMs(), std::ceil(paused) + 15'000, 1);
    EXPECT_TRUE(player.controls()->pauseBtn()->visible());
}

} // namespace

namespace {

// The rows rewrite the text, and not alike for both fields: a quotation entity becomes a double
// quote in the title but a single one in the description. In the third title the em tags and the
// trailing space and dash go, while the b in angle brackets, which came out of entities, stays.
TEST(ChapterRows, ShowTheTitleAndDescriptionByTheRowsTextRules)
{
    struct Case
    {
        const char* title;
        const char* shownTitle;
        const char* description;
        const char* shownDescription;
    };
    const Case cases[] = {
        {"Don&#8217;t &amp; stop", "Don't & stop", "plain", "plain"},
        {"&quot;Live&quot; &#8220;now&#8221;", "\"Live\" \"now\"", "&quot;Live&quot;&nbsp;now", "'Live' now"},
        {"&amp;lt;b&gt; <em>it</em>&#160;&#8212;", "<b> it", "&apos;s", "'s"},
    };
    PlayerPanelControls panel;
    PlayerChapters chapters{panel};
    QList<ChapterEntry> entries;
    for (const Case& c : cases)
        entries.append(ChapterEntry{QStringLiteral("0"), QStringLiteral("00:00"), QString::fromUtf8(c.title),
                                    QString::fromUtf8(c.description), {}, QStringLiteral("dbd")});
    chapters.setChapterArray(entries);
    const QVariantList rows = panel.mdGrid2()->rows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QVariantMap row = rows.at(qsizetype(i)).toMap();
        EXPECT_EQ(row.value(QStringLiteral("title")).toString().toStdString(), cases[i].shownTitle) << i;
        EXPECT_EQ(row.value(QStringLiteral("description")).toString().toStdString(), cases[i].shownDescription) << i;
    }
    EXPECT_EQ(chapters.chapterArray().at(0).title, QStringLiteral("Don&#8217;t &amp; stop")) << "the entries keep the feed's text";
}

} // namespace
