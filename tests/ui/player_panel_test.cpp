/*
 * Plays today's episode in the real window and works the player panel by mouse, keys, accessible
 * presses and the value interface, then compares the panel with the player's position, engine and
 * views. The main fixture starts playback, lets a tick pass and waits for the panel to stop
 * sliding, so that item positions can be turned into click points. The fake clock drives playback
 * and ticks; focus and picture loading are waited for with the event loop. Two smaller parts cover
 * the time before the sound opens and a device that allows other speeds.
 */
#include "controls/PlayerPanelControls.h"
#include "episodes/ChapterEntry.h"
#include "player/SampleFilter.h"
#include "storage/datamanager.h"
#include "ui/support/MainWindowTest.h"

#include <QAccessibleValueInterface>
#include <QBuffer>
#include <QImage>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// The picture of the chapter row a screen reader announces as `name`.
QQuickItem* chapterPicture(QQuickWindow* window, const QString& name)
{
    QQuickItem* row = ScreenReader::find(window, name, QAccessible::ListItem);
    // A breadth-first walk: children are added at the end and taken from the front, so the picture
    // nearest the row wins. A missing row starts with an empty list and ends in the null return.
    QList<QQuickItem*> pending = row ? row->childItems() : QList<QQuickItem*>();
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        // Tested by class name, as the C++ class behind Image is private to Qt Quick; subclasses
        // match too.
        if (item->inherits("QQuickImage"))
            return item;
        pending << item->childItems();
    }
    return nullptr;
}

constexpr int kImageReady = 1; // Image.Ready

// The player panel in the real window, playing today's ten-minute episode.
class PlayerPanelUiTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        playToday();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // slider without a null check.
        ASSERT_TRUE(radio.player()->playing());
        fakes.clock.advance(1000); // a tick gives the slider its length
        slider = ScreenReader::find(window, QStringLiteral("Position"), QAccessible::Slider);
        ASSERT_NE(slider, nullptr);
        // The slider counts in seconds: 600 is the ten minutes. Until the length is there, a point
        // on the slider stands for no useful time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return slider->isEnabled() && slider->property("to").toDouble() >= 600; }));
        // The panel has slid into place.
        QQuickItem* panel = ScreenReader::find(window, QStringLiteral("Player"), QAccessible::Pane);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->y() == 0; }));
    }

    [[nodiscard]] double positionSeconds() const { return radio.player()->position() / 1000.0; }
    // A point at the given share of the slider's width, from 0 at the left to 1 at the right,
    // halfway down and in window coordinates as QTest wants them.
    [[nodiscard]] QPoint onSlider(double share) const
    {
        return slider->mapToScene(QPointF(slider->width() * share, slider->height() / 2)).toPoint();
    }

    QQuickItem* slider = nullptr;
};

TEST_F(PlayerPanelUiTest, ThePanelShowsWhatPlaysAndTheTimesAndAScreenReaderReadsThem)
{
    // Looks a label up by its accessible name and returns what it draws, as the two may differ:
    // the times are named in words but drawn in digits. A missing label gives a readable text, not
    // a null pointer.
    const auto shownText = [&](const QString& name) -> QString {
        QQuickItem* label = ScreenReader::find(window, name, QAccessible::StaticText);
        return label ? label->property("text").toString() : u"(no label named "_s + name + u')';
    };
    const QString nowPlaying = u"Morning 'news' today \u2013 Daybreak Dispatch"_s;
    EXPECT_EQ(shownText(nowPlaying), nowPlaying);
    EXPECT_EQ(shownText(u"Part 1"_s), u"Part 1"_s);

    // Seconds, not milliseconds: 2:30 falls into the second chapter. After the tick about 2:31 has
    // passed and 7:29 is left, which the openings of the two names below allow for.
    radio.player()->seekTo(150);
    fakes.clock.advance(1000);
    EXPECT_EQ(shownText(u"Part 2"_s), u"Part 2"_s) << "the chapter follows the position";
    EXPECT_EQ(ScreenReader::find(window, u"Part 1"_s, QAccessible::StaticText), nullptr);

    const QString elapsedName = radio.player()->elapsedWords();
    const QString leftName = radio.player()->remainingWords();
    ASSERT_TRUE(elapsedName.startsWith(u"Elapsed 2 minutes 3"_s)) << qPrintable(elapsedName);
    ASSERT_TRUE(leftName.startsWith(u"7 minutes 2"_s) && leftName.endsWith(u" seconds left"_s)) << qPrintable(leftName);
    EXPECT_EQ(shownText(elapsedName), radio.player()->elapse());
    EXPECT_EQ(shownText(leftName), radio.player()->remaining());
    EXPECT_TRUE(radio.player()->remaining().startsWith(u"\u22120"_s)) << qPrintable(radio.player()->remaining());
    // Time moves these names each second: they are read when asked, not told each tick.
    for (const QString& name : {elapsedName, leftName})
        EXPECT_TRUE(ScreenReader::find(window, name, QAccessible::StaticText)->property("quietName").toBool()) << qPrintable(name);
}

TEST_F(PlayerPanelUiTest, DraggingTheSliderSeeksWhereItIsLetGo)
{
    ASSERT_LT(positionSeconds(), 5);
    // A seek starts a new audio channel, so the growth of this count tells how many seeks were
    // made.
    const int channels = fakes.audioOutput.channelsStarted();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onSlider(0.1));
    const SliderControl& slide = *radio.player()->controls()->slide();
    const double held = slide.value();
    fakes.clock.advance(3000);
    EXPECT_EQ(slide.value(), held) << "while the handle is held the ticks leave the slider alone";
    // Several steps on the way, so that a slider seeking on each move would raise the count by
    // more than one.
    for (const double share : {0.2, 0.35, 0.5})
        QTest::mouseMove(window, onSlider(share));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onSlider(0.5));
    // Half of 600 seconds is 300; the margin of 30, a twentieth of the length, leaves room for
    // padding and handle.
    EXPECT_NEAR(positionSeconds(), 300, 30) << "the sound goes on from the middle";
    EXPECT_EQ(fakes.audioOutput.channelsStarted(), channels + 1) << "one seek, where the handle is let go";
    EXPECT_TRUE(radio.player()->playing());
    fakes.clock.advance(1000);
    EXPECT_NEAR(radio.player()->controls()->slide()->value(), 301, 30) << "the next tick shows the new place";
}

TEST_F(PlayerPanelUiTest, AValueSetFromOutsideSeeksOnce)
{
    // What a screen reader's "set value" and some switch devices do: the value interface, no pointer, no key.
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(slider)->valueInterface();
    ASSERT_NE(value, nullptr);
    ASSERT_LT(positionSeconds(), 5);
    const int channels = fakes.audioOutput.channelsStarted();
    value->setCurrentValue(240);
    EXPECT_NEAR(positionSeconds(), 240, 0.01);
    EXPECT_EQ(fakes.audioOutput.channelsStarted(), channels + 1) << "one seek";
    // The ticks of these three seconds move the slider along with the sound. Were such a move
    // taken for the user's, it would seek again and start another channel.
    fakes.clock.advance(3000);
    EXPECT_NEAR(positionSeconds(), 243, 0.1) << "playback goes on from there";
    EXPECT_EQ(fakes.audioOutput.channelsStarted(), channels + 1) << "the ticks seek nothing";
    EXPECT_NEAR(value->currentValue().toDouble(), 243, 1) << "the slider stays where the sound is";
    EXPECT_EQ(radio.player()->elapse(), QStringLiteral("04:03"));
    EXPECT_TRUE(radio.player()->playing());
}

TEST_F(PlayerPanelUiTest, TheArrowKeysSkipFifteenSeconds)
{
    slider->forceActiveFocus();
    const double before = positionSeconds();
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_NEAR(positionSeconds(), before + 15, 1.5);
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_NEAR(positionSeconds(), before, 1.5);
    // SetUp has played about one second, so 15 back would be before the start and the position
    // stops at 0.
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_NEAR(positionSeconds(), 0, 0.01) << "no further back than the start";
    EXPECT_TRUE(radio.player()->playing());
}

TEST_F(PlayerPanelUiTest, HomeEndAndThePageKeysSeekAndTheSliderSaysItsPlaceInWords)
{
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(slider);
    const auto words = [&] { return reader->text(QAccessible::Description); };
    fakes.clock.advance(3000);
    slider->forceActiveFocus();
    EXPECT_EQ(words(), QStringLiteral("4 seconds of 10 minutes")) << "taking the keyboard, it tells where it is";

    // With the second from SetUp 4 seconds have played; a page adds a minute, which gives 64.
    QTest::keyClick(window, Qt::Key_PageUp);
    EXPECT_NEAR(positionSeconds(), 64, 0.01);
    EXPECT_EQ(words(), QStringLiteral("1 minute 4 seconds of 10 minutes"));
    // The position runs on to 67 while the words still tell the last jump, so a screen reader is
    // not given new words each second.
    fakes.clock.advance(3000);
    EXPECT_EQ(words(), QStringLiteral("1 minute 4 seconds of 10 minutes")) << "playing on says nothing";

    QTest::keyClick(window, Qt::Key_PageDown);
    // 67 less 60. The next page down would pass the start, and stops at 0.
    EXPECT_NEAR(positionSeconds(), 7, 0.01);
    QTest::keyClick(window, Qt::Key_PageDown);
    EXPECT_NEAR(positionSeconds(), 0, 0.01) << "no further back than the start";
    EXPECT_EQ(words(), QStringLiteral("0 seconds of 10 minutes"));

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window, Qt::Key_PageUp);
    EXPECT_NEAR(positionSeconds(), 180, 0.01);
    QTest::keyClick(window, Qt::Key_Home);
    EXPECT_NEAR(positionSeconds(), 0, 0.01);
    EXPECT_TRUE(radio.player()->playing());

    // A jump to the end ends the episode as any jump there does: the player closes.
    QTest::keyClick(window, Qt::Key_End);
    EXPECT_FALSE(radio.player()->playing());
    EXPECT_FALSE(radio.shell()->playerview()->visible());
}

TEST_F(PlayerPanelUiTest, ChapterPicturesComeThroughTheFeedPictureLoaderOrFromTheProgramme)
{
    // One plain colour makes the loaded picture easy to recognise in the grabbed window. The PNG
    // is encoded into png through the buffer, to serve as the body of an answer.
    QImage green(20, 20, QImage::Format_RGB32);
    green.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(green.save(&buffer, "PNG"));
    // The row is found by startformatted and title, as in "0:00 Web", and the programme's picture
    // follows mybackupicon: dbd leads to dbdPic.svg. All rows may share the start 0 because
    // nothing here seeks.
    const auto chapter = [](const char* at, const char* title, const char* icon) {
        return ChapterEntry{.start = QStringLiteral("0"), .startformatted = QString::fromLatin1(at),
                            .title = QString::fromLatin1(title), .description = {},
                            .myicon = QString::fromLatin1(icon), .mybackupicon = QStringLiteral("dbd")};
    };
    // Three kinds of address: one to fetch over HTTP, a local file and a relative path. The last
    // two have to fall back to the programme's picture without a request.
    radio.chapters().setChapterArray({chapter("0:00", "Web", "http://127.0.0.1:8390/images/c1.png"),
                                      chapter("1:00", "Device", "file:///dev/zero"),
                                      chapter("2:00", "Relative", "c2.png")});
    radio.playerPanel()->chapterview()->show();

    QQuickItem* web = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (web = chapterPicture(window, QStringLiteral("0:00 Web"))) != nullptr; }));
    EXPECT_TRUE(web->property("source").toUrl().toString().startsWith(u"image://feedpicture/"));
    // Whatever picture requests are open get the green picture.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Done in each round of the wait, as the request may open only after the row appears. The
        // result is dropped because a later round may meet a request that has had its answer.
        for (const FakeHttpClient::Request& r : fakes.http.requests())
            if (r.method == FakeHttpClient::Method::GetBody)
                static_cast<void>(fakes.http.answerBody(r.id, png));
        return web->property("status").toInt() == kImageReady;
    }));
    const QPoint centre = web->mapToScene(QPointF(web->width() / 2, web->height() / 2)).toPoint();
    const QColor shown = window->grabWindow().pixelColor(centre);
    EXPECT_GT(shown.green(), 200);
    EXPECT_LT(shown.red(), 50);

    for (const char* name : {"1:00 Device", "2:00 Relative"}) {
        QQuickItem* picture = chapterPicture(window, QString::fromLatin1(name));
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->property("source").toUrl(), QUrl(QStringLiteral("qrc:/qt/qml/Corvane/icons/dbdPic.svg"))) << name;
        EXPECT_TRUE(QTest::qWaitFor([&] { return picture->property("status").toInt() == kImageReady; })) << name;
    }
    // Goes over the recorded requests, so a fetch of the local file or the relative path would
    // show up here too.
    for (const FakeHttpClient::Request& r : fakes.http.requests())
        EXPECT_TRUE(isFetchableUrl(r.url)) << r.url.toString().toStdString();
}

TEST_F(PlayerPanelUiTest, TheJumpButtonsAndAChapterRowMoveThePosition)
{
    const QList<ChapterEntry>& chapters = radio.chapters().chapterArray();
    ASSERT_GE(chapters.size(), 2);
    const double second = chapters.at(1).start.toDouble();
    // The assertions return from the lambda alone: after a failed press the test runs on, and the
    // position checks that follow may fail as well.
    const auto press = [&](const QString& name) {
        QQuickItem* button = accessibleItem(name, QAccessible::Button);
        ASSERT_NE(button, nullptr) << qPrintable(name);
        ASSERT_TRUE(ScreenReader::press(button));
    };
    press(QStringLiteral("Next chapter"));
    EXPECT_NEAR(positionSeconds(), second, 0.01);
    press(QStringLiteral("Forward 15 seconds"));
    EXPECT_NEAR(positionSeconds(), second + 15, 0.01);
    press(QStringLiteral("Back 15 seconds"));
    EXPECT_NEAR(positionSeconds(), second, 0.01);
    fakes.clock.advance(1000); // the next tick finds the chapter that plays
    press(QStringLiteral("Previous chapter"));
    EXPECT_NEAR(positionSeconds(), chapters.at(0).start.toDouble(), 0.01);

    press(QStringLiteral("Chapters"));
    ASSERT_TRUE(radio.playerPanel()->chapterview()->visible());
    const ChapterEntry& last = chapters.last();
    press(QStringLiteral("Play from ") + last.startformatted + QStringLiteral(", ") + last.title);
    // The row's jump lands on a whole second, so a start of 90.7 is expected at 90.
    EXPECT_NEAR(positionSeconds(), std::trunc(last.start.toDouble()), 0.01);
    EXPECT_FALSE(radio.playerPanel()->chapterview()->visible()) << "the row's jump closes the view";
}

TEST_F(PlayerPanelUiTest, TheKeyboardStartsOnThePlayButtonAndStaysOnItAsItTurns)
{
    const auto focusedName = [&] {
        QAccessibleInterface* a = window->activeFocusItem() ? QAccessible::queryAccessibleInterface(window->activeFocusItem()) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("PAUSE"); })) << qPrintable(focusedName());
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(radio.player()->playing());
    EXPECT_EQ(focusedName(), QStringLiteral("RESUME"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(radio.player()->playing());
    EXPECT_EQ(focusedName(), QStringLiteral("PAUSE"));
}

TEST_F(PlayerPanelUiTest, TheChapterViewCoversThePanelAndEscapeClosesItAlone)
{
    QQuickItem* sleep = accessibleItem(QStringLiteral("Sleep"), QAccessible::Button);
    ASSERT_NE(sleep, nullptr);
    // Taken before the view opens, as the Sleep button is no longer found once it is covered.
    const QPoint underTheView = sleep->mapToScene(QPointF(sleep->width() / 2, sleep->height() / 2)).toPoint();
    QQuickItem* chapters = accessibleItem(QStringLiteral("Chapters"), QAccessible::Button);
    ASSERT_NE(chapters, nullptr);
    ASSERT_TRUE(ScreenReader::press(chapters));
    ASSERT_TRUE(radio.playerPanel()->chapterview()->visible());

    // A real click, since an accessible press would go straight to an item and say nothing about
    // what lies on top.
    QTest::mouseClick(window, Qt::LeftButton, {}, underTheView);
    EXPECT_FALSE(radio.playerPanel()->sleepview()->visible()) << "a tap on the chapter view reached the panel below";
    EXPECT_EQ(accessibleItem(QStringLiteral("Sleep"), QAccessible::Button), nullptr) << "the covered panel is still read";
    const auto focusedName = [&] {
        QAccessibleInterface* a = window->activeFocusItem() ? QAccessible::queryAccessibleInterface(window->activeFocusItem()) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName().startsWith(QLatin1String("Play from ")); }))
        << "the keyboard is not on a chapter but on " << qPrintable(focusedName());

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(radio.playerPanel()->chapterview()->visible());
    EXPECT_TRUE(radio.shell()->playerview()->visible()) << "Escape closed the player under the chapter view";
    EXPECT_TRUE(radio.player()->playing());

    ASSERT_TRUE(ScreenReader::press(chapters));
    QQuickItem* close = accessibleItem(QStringLiteral("Close chapters"), QAccessible::Button);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
    EXPECT_FALSE(radio.playerPanel()->chapterview()->visible());
    EXPECT_NE(accessibleItem(QStringLiteral("Sleep"), QAccessible::Button), nullptr);
}

} // namespace

namespace {

using PlayerLoadingUiTest = MainWindowTest;

// Before the sound opens the panel is in place with the load's line and its bar.
TEST_F(PlayerLoadingUiTest, TheLoadingLineAndTheBarShowBeforeTheSoundOpens)
{
    answerToday();
    endSplash();
    // Started step by step, so that the sound can be left partly loaded: the feed is answered,
    // then the source gets only the part given to arrive.
    radio.playToday();
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    FakeAudioSource& source = fakes.audioSources.last();
    source.arrive(20, 100);
    QQuickItem* panel = ScreenReader::find(window, QStringLiteral("Player"), QAccessible::Pane);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->y() == 0; }));
    EXPECT_NE(ScreenReader::find(window, QStringLiteral("Loading podcast."), QAccessible::StatusBar), nullptr);
    QQuickItem* loaded = ScreenReader::find(window, QStringLiteral("Loaded"), QAccessible::ProgressBar);
    ASSERT_NE(loaded, nullptr);
    QAccessibleValueInterface* bar = QAccessible::queryAccessibleInterface(loaded)->valueInterface();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->currentValue().toDouble(), 20);

    // The third argument brings the longer line, which says that nothing plays before all has
    // come. The bar's interface from above is read again and gives the new value, 55.
    source.arrive(55, 100, true);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return ScreenReader::find(window, QStringLiteral("Loading podcast. It plays once it has fully arrived."), QAccessible::StatusBar);
    }));
    EXPECT_EQ(bar->currentValue().toDouble(), 55);
    EXPECT_FALSE(radio.player()->playing());
}

// The speed path on a device rated "high": the panel's speed button cycles the speeds.
class SpeedButtonUiTest : public MainWindowTest
{
protected:
    // Before the window starts the app: start-up rates a 2016 device "high".
    SpeedButtonUiTest()
    {
        // Done in the constructor because GoogleTest runs it before SetUp. The details are copied,
        // changed in one field and set again, so the rest stays as the fake had it.
        DeviceDetails details = fakes.device.details();
        details.yearClass = 2016;
        fakes.device.setDetails(details);
    }
};

TEST_F(SpeedButtonUiTest, TheSpeedButtonCyclesTheSpeedsOfThePlayingEpisode)
{
    // The setting is stored and loaded before playback starts, so that the engine opens with its
    // filter; without one the tempo below could not be read.
    radio.database().enablespeed = QStringLiteral("yes");
    radio.loadSettings();
    playToday();
    ASSERT_NE(radio.player()->engine().filter(), nullptr) << "the speed path plays";
    QQuickItem* button = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        button = accessibleItem(QStringLiteral("Speed 1x"), QAccessible::Button);
        return button && button->isVisible() && button->isEnabled();
    }));
    // Starting from 1x, the presses give 1.5x, 2x and 1x again. The button is kept by pointer, as
    // its name changes with each press. The three tempos are exact in binary, so comparing them
    // for equality holds.
    for (const auto& [caption, tempo] : {std::pair{"Speed 1.5x", 1.5}, {"Speed 2x", 2.0}, {"Speed 1x", 1.0}}) {
        ASSERT_TRUE(ScreenReader::press(button));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QLatin1String(caption));
        EXPECT_EQ(radio.player()->engine().filter()->tempo(), tempo);
    }
}

} // namespace
