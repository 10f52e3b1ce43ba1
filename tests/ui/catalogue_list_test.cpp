/*
 * Drives the three catalogue tabs of the real window through their accessible names, with feeds
 * answered by the fake HTTP client. For each tab it presses the tab, answers the request that
 * follows, then checks the row and presses its play button. Each step reads the latest request, so
 * the order of presses and answers matters.
 */
#include "ui/support/MainWindowTest.h"

#include <QVariantMap>

namespace {

class CatalogueListUiTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        answerToday();
        endSplash();
    }
};

TEST_F(CatalogueListUiTest, EachTabShowsItsRowsAndARowsPlayButtonLooksItsEpisodeUp)
{
    struct Tab
    {
        const char* name;
        const char* path;
        ListControl* list;
    };
    const Tab tabs[] = {{"Daily", "/RSS/radio/podcast/daily", radio.catalogue()->dailyList()},
                        {"Fireside", "/RSS/radio/podcast/fireside", radio.catalogue()->firesideList()},
                        {"Archive", "/RSS/radio/podcast/archive", radio.catalogue()->archiveList()}};
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.name);
        ASSERT_TRUE(ScreenReader::press(accessibleItem(QString::fromLatin1(tab.name))));
        ASSERT_EQ(fakes.http.last().url.path(), QString::fromLatin1(tab.path));
        FeedItemSpec item;
        // The guid differs per tab, as in "Daily-1", so the lookup below can only match this tab's
        // row.
        item.guid = QString::fromLatin1(tab.name) + QStringLiteral("-1");
        ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QString::fromLatin1(tab.name), {item})));
        ASSERT_EQ(tab.list->rows().size(), 1);
        const QVariantMap row = tab.list->rows().first().toMap();
        // The row's item may appear later than the model's row, hence the wait. The names come
        // from the model, so the test checks that the screen exposes what the list holds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return accessibleItem(row.value(QStringLiteral("rowName")).toString(), QAccessible::ListItem); }))
            << qPrintable(row.value(QStringLiteral("rowName")).toString());
        QQuickItem* play = accessibleItem(row.value(QStringLiteral("playName")).toString(), QAccessible::Button);
        ASSERT_NE(play, nullptr);
        EXPECT_NE(accessibleItem(row.value(QStringLiteral("downloadName")).toString(), QAccessible::Button), nullptr);
        EXPECT_EQ(accessibleItem(QStringLiteral("Play today's episode"), QAccessible::Button), nullptr)
            << "the today screen under the list is still read and reached";
        ASSERT_TRUE(ScreenReader::press(play));
        // For the first tab the path has to end in "/guid/Daily-1".
        EXPECT_TRUE(fakes.http.last().url.path().endsWith(u"/guid/" + item.guid)) << "the lookup of the row's episode";
        EXPECT_EQ(tab.list->selectedIndex(), 0);
        ASSERT_TRUE(fakes.http.fail(fakes.http.last().id, HttpFailure{})); // nothing opens: the tabs work again
    }
}

} // namespace
