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
        item.guid = QString::fromLatin1(tab.name) + QStringLiteral("-1");
        ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QString::fromLatin1(tab.name), {item})));
        ASSERT_EQ(tab.list->rows().size(), 1);
        const QVariantMap row = tab.list->rows().first().toMap();
        EXPECT_TRUE(QTest::qWaitFor([&] { return accessibleItem(row.value(QStringLiteral("rowName")).toString(), QAccessible::ListItem); }))
            << qPrintable(row.value(QStringLiteral("rowName")).toString());
        QQuickItem* play = accessibleItem(row.value(QStringLiteral("playName")).toString(), QAccessible::Button);
        ASSERT_NE(play, nullptr);
        EXPECT_NE(accessibleItem(row.value(QStringLiteral("downloadName")).toString(), QAccessible::Button), nullptr);
        EXPECT_EQ(accessibleItem(QStringLiteral("Play today's episode"), QAccessible::Button), nullptr)
            << "the today screen under the list is still read and reached";
        ASSERT_TRUE(ScreenReader::press(play));
        EXPECT_TRUE(fakes.http.last().url.path().endsWith(u"/guid/" + item.guid)) << "the lookup of the row's episode";
        EXPECT_EQ(tab.list->selectedIndex(), 0);
        ASSERT_TRUE(fakes.http.fail(fakes.http.last().id, HttpFailure{})); // nothing opens: the tabs work again
        EXPECT_EQ(tab.list->selectedIndex(), -1) << "the row no longer waits";
    }
}

TEST_F(CatalogueListUiTest, AListThatCannotBeHadSaysSoInPlaceOfTheLastAndRetryShowsItsRows)
{
    const auto shown = [&](const QString& name, QAccessible::Role role) {
        QQuickItem* item = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (item = accessibleItem(name, role)); })) << qPrintable(name);
        return item;
    };
    const auto gone = [&](const QString& name, QAccessible::Role role) {
        return QTest::qWaitFor([&] { return !accessibleItem(name, role); });
    };
    const auto rowName = [](ListControl* list) { return list->rows().first().toMap().value(QStringLiteral("rowName")).toString(); };
    // The daily list on the screen.
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Daily"))));
    FeedItemSpec daily;
    daily.guid = QStringLiteral("Daily-1");
    daily.title = QStringLiteral("Headlines at dawn");
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Daybreak Dispatch"), {daily})));
    ASSERT_NE(shown(rowName(radio.catalogue()->dailyList()), QAccessible::ListItem), nullptr);

    QQuickItem* fireside = accessibleItem(QStringLiteral("Fireside"));
    ASSERT_TRUE(ScreenReader::press(fireside));
    ASSERT_TRUE(fakes.http.fail(fakes.http.last().id, HttpFailure{HttpFailureKind::HttpStatus, 503}));
    QQuickItem* notice = shown(QStringLiteral("The Fireside list could not be loaded"), QAccessible::AlertMessage);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Description),
              QStringLiteral("The feed server answered with an error."));
    EXPECT_TRUE(gone(rowName(radio.catalogue()->dailyList()), QAccessible::ListItem)) << "the daily rows are not shown";
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(fireside)->state().checked) << "the tab marked is the list shown";
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(accessibleItem(QStringLiteral("Daily")))->state().checked);

    ASSERT_TRUE(ScreenReader::press(shown(QStringLiteral("Retry loading the Fireside list"), QAccessible::Button)));
    ASSERT_EQ(fakes.http.last().url.path(), QStringLiteral("/RSS/radio/podcast/fireside"));
    EXPECT_TRUE(gone(QStringLiteral("The Fireside list could not be loaded"), QAccessible::AlertMessage));
    FeedItemSpec talk;
    talk.guid = QStringLiteral("Fireside-1");
    talk.title = QStringLiteral("A talk by the fire");
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Fireside"), {talk})));
    EXPECT_NE(shown(rowName(radio.catalogue()->firesideList()), QAccessible::ListItem), nullptr);
}

} // namespace
