#include "ui/support/MainWindowTest.h"

#include "controls/Announcer.h"

namespace {

using namespace Qt::StringLiterals;

class LiveRegionTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        region = window->findChild<QQuickItem*>(u"liveRegion"_s);
        ASSERT_NE(region, nullptr);
        // Each time it appears, under the name it has then: what Qt reports as a notification shown.
        QObject::connect(region, &QQuickItem::visibleChanged, region, [this] {
            if (region->isVisible())
                appeared.append(QAccessible::queryAccessibleInterface(region)->text(QAccessible::Name));
        });
    }
    // What the live region says once the window has caught up; empty while it is hidden.
    QString said()
    {
        QCoreApplication::processEvents();
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(region);
        return region->isVisible() && a->role() == QAccessible::Notification ? a->text(QAccessible::Name) : QString();
    }

    QQuickItem* region = nullptr;
    QStringList appeared;
};

TEST_F(LiveRegionTest, TheLiveRegionAppearsUnderEachOutcomeAndOnceForABurst)
{
    answerToday();
    endSplash();
    ASSERT_TRUE(ScreenReader::press(accessibleItem(u"Daily"_s)));
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(u"Daybreak Dispatch"_s, {FeedItemSpec{}})));
    EXPECT_EQ(said(), u"Daily tab"_s);

    openToday();
    EXPECT_EQ(said(), u"Playing"_s);
    QQuickItem* transport = accessibleItem(u"PAUSE"_s, QAccessible::Button);
    ASSERT_NE(transport, nullptr);
    ASSERT_TRUE(ScreenReader::press(transport));
    EXPECT_EQ(said(), u"Paused"_s);

    // The same words again appear again; of a burst only the last appears.
    appeared.clear();
    radio.shell()->announcer()->announce(u"Paused"_s);
    EXPECT_EQ(said(), u"Paused"_s);
    radio.shell()->announcer()->announce(u"First"_s);
    radio.shell()->announcer()->announce(u"Last"_s);
    EXPECT_EQ(said(), u"Last"_s);
    EXPECT_EQ(appeared, (QStringList{u"Paused"_s, u"Last"_s}));
}

} // namespace
