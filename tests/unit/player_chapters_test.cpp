#include "support/PlayerFixture.h"

#include "player/SoundChannel.h"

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
    ASSERT_GE(app->chapters().chapterArray().size(), 2);
    const double start = app->chapters().chapterArray().at(1).start.toDouble();
    ASSERT_GT(start, 0);
    app->player()->onPauseBtn();
    app->shiftChapterView();
    app->playChapter(1);
    ASSERT_TRUE(app->player()->playing()) << "a jump plays, also from a pause";
    EXPECT_NEAR(app->player()->soundChannel()->position(), std::trunc(start) * 1000.0, 1.0);
    EXPECT_EQ(app->chapters().count(), 1);
    EXPECT_EQ(app->player()->count(), 1);
    EXPECT_EQ(app->playerPanel()->mdGrid2()->selectedIndex(), 1);
    EXPECT_FALSE(app->playerPanel()->chapterview()->visible());
    EXPECT_TRUE(app->player()->controls()->pauseBtn()->visible());
}

TEST_F(PlayerChaptersTest, AStartThatIsNotANumberGoesNowhereAndAnEmptyOneIsTheBeginning)
{
    openToday();
    app->player()->setPosition(120'000);
    app->setPlayerListChange(QStringLiteral("soon"));
    EXPECT_NEAR(app->player()->soundChannel()->position(), 120'000, 1.0);
    app->setPlayerListChange(QString());
    EXPECT_NEAR(app->player()->soundChannel()->position(), 0, 1.0);
    app->playChapter(99); // no such row
    EXPECT_NEAR(app->player()->soundChannel()->position(), 0, 1.0);
}

} // namespace
