/*
 * Resizes the real window and checks two things: that the font sizes held by the models follow the
 * window's height, and that at the minimum size the controls of the main screens still fit. The
 * second test walks from screen to screen, so its steps build on one another: a panel has to be
 * left before the next one is opened. Geometry is measured after real waits, because the panels
 * slide, while replies and queued work come from the fakes.
 */
#include "storage/datamanager.h"
#include "ui/support/MainWindowTest.h"

#include <QQuickItem>
#include <QVariantMap>

namespace {

// The real window whose size is the app's screen, as in the app itself.
class WindowSizeTest : public MainWindowTest
{
public:
    // A device rated "high", so that the player shows its speed button too.
    WindowSizeTest() : MainWindowTest(true)
    {
        // GoogleTest builds the fixture before it calls SetUp, so the changed details are in place
        // when the base SetUp runs. The other details keep their values.
        DeviceDetails details = fakes.device.details();
        details.yearClass = 2016;
        fakes.device.setDetails(details);
    }

protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        answerToday();
        endSplash();
    }
    void resize(int width, int height)
    {
        // The new size comes back through the window system's events, so nothing may be measured
        // until the window reports it.
        window->resize(width, height);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->width() == width && window->height() == height; }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(300); // the panels' slides end
    }
    // Every shown button and text under root lies across the window's width and shows its whole text.
    void expectWhole(QQuickItem* root)
    {
        // A failed ASSERT in a void helper ends the helper alone; the calling test goes on with
        // its next step.
        ASSERT_NE(root, nullptr);
        int checked = 0;
        QList<QQuickItem*> pending{root};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            // Children are queued further down, so a hidden or zero-width item takes its whole
            // subtree out of the walk.
            if (!item->isVisible() || item->width() <= 0)
                continue;
            // Queued before the type check, so that plain containers, which are not checked
            // themselves, still lead to the controls inside them.
            pending << item->childItems();
            if (!item->inherits("QQuickText") && !item->inherits("QQuickAbstractButton"))
                continue;
            // Scene coordinates make the box comparable with the window's width wherever the item
            // sits in the tree. The half pixel below allows for fractional positions.
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const QString name = item->property("text").toString() + QLatin1String(item->metaObject()->className());
            EXPECT_GE(box.left(), -0.5) << qPrintable(name);
            EXPECT_LE(box.right(), window->width() + 0.5) << qPrintable(name);
            if (item->inherits("QQuickText")) {
                EXPECT_FALSE(item->property("truncated").toBool()) << qPrintable(name);
                // A text fitted to its width shrinks instead; any other is as wide as its words.
                if (item->property("fontSizeMode").toInt() == 0 && item->property("wrapMode").toInt() == 0) {
                    // Zero stands for FixedSize and for NoWrap here. A caption that needs 120
                    // pixels in an item 100 wide fails, even when it is not elided and so not
                    // reported as truncated.
                    EXPECT_LE(item->implicitWidth(), item->width() + 0.5) << qPrintable(name);
                }
            }
            ++checked;
        }
        // Without this a walk that found nothing would pass; at least four controls have to be
        // seen.
        EXPECT_GT(checked, 3) << "the walk reached the controls";
    }
    [[nodiscard]] QQuickItem* pane(const QString& name) { return accessibleItem(name, QAccessible::Pane); }
};

TEST_F(WindowSizeTest, TheFontsTheTickerAndTheRowsFollowTheWindowAsItIsResized)
{
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Daily"))));
    FeedItemSpec item;
    item.guid = QStringLiteral("DAILY-1");
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Daily"), {item})));
    ASSERT_EQ(radio.catalogue()->dailyList()->rows().size(), 1);

    // The height goes up and then down again, so a size that could only grow would be caught.
    for (const int height : {560, 1000, 720}) {
        SCOPED_TRACE(height);
        resize(height == 1000 ? 1600 : 320, height);
        const FontSizes& fonts = *radio.fonts();
        EXPECT_EQ(fonts.titlefont(), fontSize(height, 37));
        EXPECT_EQ(fonts.BodyFont(), fontSize(height, 44));
        EXPECT_EQ(fonts.BoxInfoFont(), fontSize(height, 16));
        EXPECT_EQ(radio.shell()->footer()->fontSize(), fontSize(height, 48) - 6);
        EXPECT_EQ(radio.shell()->but2()->PromptFont(), fontSize(height, 44));
        // The map is a copy made when the rows are read, so it has to be fetched again after the
        // resize.
        const QVariantMap row = radio.catalogue()->dailyList()->rows().first().toMap();
        EXPECT_EQ(row.value(QStringLiteral("promptFont")).toInt(), fontSize(height, 40));
        EXPECT_EQ(row.value(QStringLiteral("downloadFont")).toInt(), fontSize(height, 74));
        const int body = fontSize(height, 48);
        // A body size of 26 gives a ticker of 20, and 21 gives 15, but 20 takes off one and gives
        // 19.
        const int ticker = body > 20 ? body - 6 : body - 1;
        EXPECT_TRUE(radio.ticker2().htmlTextAsHTML().startsWith(QStringLiteral("<font size='%1'>").arg(ticker)))
            << qPrintable(radio.ticker2().htmlTextAsHTML());
    }
}

TEST_F(WindowSizeTest, AtTheSmallestWindowNothingIsCutOff)
{
    resize(window->minimumWidth(), window->minimumHeight());
    ASSERT_EQ(window->width(), 320);
    ASSERT_EQ(window->height(), 560);
    {
        SCOPED_TRACE("today screen and tabs");
        expectWhole(window->contentItem());
    }
    radio.shiftSettings();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane(QStringLiteral("Settings")); }));
    // The pane can be found while it is still sliding, when its position in the scene would be
    // wrong.
    QTest::qWait(300);
    {
        SCOPED_TRACE("settings");
        expectWhole(pane(QStringLiteral("Settings")));
    }
    radio.shiftSettings();
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Account"), QAccessible::Button)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane(QStringLiteral("Member login")); }));
    QTest::qWait(300);
    {
        SCOPED_TRACE("login");
        expectWhole(pane(QStringLiteral("Member login")));
    }
    radio.goBack();
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Daily"))));
    FeedItemSpec item;
    item.guid = QStringLiteral("DBD-20261223");
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Daily"), {item})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibleItem(QStringLiteral("Daily episodes"), QAccessible::List); }));
    {
        SCOPED_TRACE("list");
        expectWhole(accessibleItem(QStringLiteral("Daily episodes"), QAccessible::List));
    }
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Today"))));
    // The setting is written to the database first, then loadSettings takes it over before the
    // player is opened.
    radio.database().enablespeed = QStringLiteral("yes");
    radio.loadSettings();
    openToday();
    ASSERT_TRUE(radio.player()->controls()->chapterbackbut()->visible()) << "the chapter buttons are part of the row";
    QQuickItem* speed = nullptr;
    // The assignment inside the condition leaves the found item in speed once the wait succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (speed = accessibleItem(QStringLiteral("Speed 1x"), QAccessible::Button)); }));
    ASSERT_TRUE(ScreenReader::press(speed)); // the widest caption
    ASSERT_EQ(radio.playerPanel()->butt1label()->text(), QStringLiteral("Speed 1.5x"));
    QTest::qWait(300);
    {
        SCOPED_TRACE("player");
        expectWhole(pane(QStringLiteral("Player")));
    }
    // The list of keys, shown in the window's own dialog view, whole within its height too.
    device.showDialogsIn(dialogs);
    radio.showKeys();
    clock.runPending();
    QQuickItem* keys = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (keys = accessibleItem(QStringLiteral("Keys"), QAccessible::Dialog)); }));
    SCOPED_TRACE("keys");
    expectWhole(keys);
    // expectWhole compares left and right edges alone, so the dialog's height is checked here.
    const QRectF box = keys->mapRectToScene(QRectF(0, 0, keys->width(), keys->height()));
    EXPECT_GE(box.top(), 0);
    EXPECT_LE(box.bottom(), window->height());
}

} // namespace
