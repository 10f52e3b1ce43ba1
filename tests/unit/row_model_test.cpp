/*
 * Drives RowModel the way a view would, reading cells by role name and counting the change,
 * removal and reset signals it sends. The fixture fills the model with three rows and puts a spy
 * on those signals; a test then replaces the rows or the filter and compares the shown titles,
 * their sourceIndex and the signal counts. The spies add up over a whole test, so a step that
 * counts signals either clears them first or builds on the earlier total. The last test swaps the
 * maps for a row source that counts how often its text is asked for.
 */
#include "controls/RowModel.h"

#include <QSignalSpy>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The guid is the title in lower case, so the same titles give equal rows, while putting "b2" in
// place of "B" changes both fields of that row.
QVariantList rows(const QStringList& titles)
{
    QVariantList list;
    for (const QString& title : titles)
        list.append(QVariantMap{{QStringLiteral("guid"), title.toLower()}, {QStringLiteral("title"), title}});
    return list;
}

class RowModelTest : public ::testing::Test
{
protected:
    RowModelTest()
    {
        model.setRoles({QStringLiteral("guid"), QStringLiteral("title")});
        model.setRows(rows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        // The spies are members and already listen when this body runs, so a reset caused by the
        // filling above is dropped here.
        reset.clear();
    }
    [[nodiscard]] QString title(int row) const
    {
        // Role numbers are the model's own choice, so the number is looked up by name. An unknown
        // name would give key 0, which is Qt::DisplayRole, and so an empty text.
        return model.data(model.index(row), model.roleNames().key(QByteArrayLiteral("title"))).toString();
    }
    [[nodiscard]] int sourceIndex(int row) const
    {
        return model.data(model.index(row), model.roleNames().key(QByteArrayLiteral("sourceIndex"))).toInt();
    }
    [[nodiscard]] QStringList shownTitles() const
    {
        QStringList titles;
        for (int i = 0; i < model.rowCount(); ++i)
            titles << title(i);
        return titles;
    }

    // Declared before the spies, because their initialisers take its address.
    RowModel model;
    QSignalSpy changed{&model, &RowModel::dataChanged};
    QSignalSpy removed{&model, &RowModel::rowsRemoved};
    QSignalSpy reset{&model, &RowModel::modelReset};
};

TEST_F(RowModelTest, ServesEachRowByItsNamedRoles)
{
    EXPECT_EQ(model.rowCount(), 3);
    // sourceIndex is served although setRoles() did not name it. The names come out of a hash in
    // no fixed order, hence the sort.
    QList<QByteArray> names = model.roleNames().values();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{QByteArrayLiteral("guid"), QByteArrayLiteral("sourceIndex"), QByteArrayLiteral("title")}));
    EXPECT_EQ(title(1), QStringLiteral("B"));
    EXPECT_EQ(sourceIndex(1), 1);
    EXPECT_FALSE(model.data(model.index(1), Qt::DisplayRole).isValid()) << "only the named roles";
}

TEST_F(RowModelTest, TellsTheViewOnlyWhatChanged)
{
    model.setRows(rows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(changed.count() + removed.count() + reset.count(), 0) << "the same rows again change nothing";

    model.setRows(rows({QStringLiteral("A"), QStringLiteral("b2"), QStringLiteral("C")}));
    ASSERT_EQ(changed.count(), 1);
    // The signal's first two arguments are the top and bottom index of the range; both at row 1
    // means that the unchanged neighbours are left out.
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.first().at(1).toModelIndex().row(), 1);
    EXPECT_EQ(title(1), QStringLiteral("b2"));

    changed.clear();
    model.setRows(rows({QStringLiteral("A"), QStringLiteral("C")}));
    ASSERT_EQ(removed.count(), 1) << "one row gone is a removal, not a new list";
    // The arguments are parent, first and last, so this is the row where "b2" stood.
    EXPECT_EQ(removed.first().at(1).toInt(), 1);
    EXPECT_EQ(title(1), QStringLiteral("C"));
    EXPECT_EQ(sourceIndex(1), 1) << "the row after it is told its new place";
    // The single change is for "C", whose place went from 2 to 1; "A" kept 0 and is not reported.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);

    model.setRows(rows({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("W")}));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
}

// The description is no role of the fixture's model, yet the filter finds words in it.
QVariantList episodes(const QList<std::pair<QString, QString>>& titled)
{
    QVariantList list;
    for (const auto& [title, description] : titled)
        list.append(QVariantMap{{QStringLiteral("guid"), title.toLower()},
                                {QStringLiteral("title"), title},
                                {QStringLiteral("description"), description}});
    return list;
}

TEST_F(RowModelTest, AFilterShowsTheRowsHoldingTheWordsEachServingItsPlaceAmongAll)
{
    model.setRows(episodes({{QStringLiteral("Dawn"), QStringLiteral("a café")},
                            {QStringLiteral("Noon"), QStringLiteral("lunch")},
                            {QStringLiteral("Cafe at dusk"), QStringLiteral("evening")}}));
    // "CAFE" has to match both "café" and "Cafe", so case and accents do not count. Places 0 and 2
    // stay shown and "Noon" at 1 is hidden.
    model.setFilter(QStringLiteral("CAFE"));
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("Dawn"), QStringLiteral("Cafe at dusk")})) << "title or description";
    EXPECT_EQ(sourceIndex(1), 2) << "the row's place among all the rows";
    EXPECT_EQ(model.totalCount(), 3);
    EXPECT_EQ(model.rows().size(), 3) << "rows() are all the rows, shown or not";

    // New rows keep the filter; a hidden row gone moves the kept rows after it up among all.
    changed.clear();
    model.setRows(episodes({{QStringLiteral("Dawn"), QStringLiteral("a café")},
                            {QStringLiteral("Cafe at dusk"), QStringLiteral("evening")},
                            {QStringLiteral("Noon"), QStringLiteral("lunch")}}));
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("Dawn"), QStringLiteral("Cafe at dusk")}));
    EXPECT_EQ(sourceIndex(1), 1);
    EXPECT_EQ(changed.count(), 1) << "the moved row is told";

    // One kept row gone is a removal, and the rows after it are told their new place.
    model.setRows(episodes({{QStringLiteral("Noon"), QStringLiteral("lunch")},
                            {QStringLiteral("Dawn"), QStringLiteral("a café")},
                            {QStringLiteral("Cafe at dusk"), QStringLiteral("evening")}}));
    // The reordering just above sent signals of its own. "Dawn" is now at place 1 and "Cafe at
    // dusk" at 2.
    removed.clear();
    changed.clear();
    model.setRows(episodes({{QStringLiteral("Dawn"), QStringLiteral("a café")},
                            {QStringLiteral("Cafe at dusk"), QStringLiteral("evening")}}));
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("Dawn"), QStringLiteral("Cafe at dusk")}));
    // The reset spy has not been cleared since the constructor, so setting the filter did not
    // reset the model either.
    EXPECT_EQ(removed.count() + reset.count(), 0) << "the kept rows are the same";
    EXPECT_EQ(sourceIndex(0), 0);
    EXPECT_EQ(sourceIndex(1), 1);
    // Both shown rows moved up by one, from 1 to 0 and from 2 to 1.
    EXPECT_EQ(changed.count(), 2);
    reset.clear();
    changed.clear();
    model.setRows(episodes({{QStringLiteral("Cafe at dusk"), QStringLiteral("evening")}}));
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Cafe at dusk")});
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(sourceIndex(0), 0);
    ASSERT_EQ(changed.count(), 1);
    // The third argument lists the changed roles.
    EXPECT_EQ(changed.first().at(2).value<QList<int>>().size(), 1) << "only its place";

    model.setRows(episodes({{QStringLiteral("Dawn"), QStringLiteral("a café")}, {QStringLiteral("Noon"), QStringLiteral("lunch")}}));
    model.setFilter(QStringLiteral(" "));
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("Dawn"), QStringLiteral("Noon")})) << "blank keeps every row";
    EXPECT_EQ(sourceIndex(1), 1);
}

// Rows that count how often the filter asks for their text.
class CountedRows final : public RowSource
{
public:
    explicit CountedRows(int size) : m_size(size) {}
    // Mutable because searchText() is const.
    mutable int asked = 0;
    [[nodiscard]] qsizetype size() const override { return m_size; }
    [[nodiscard]] QVariant value(qsizetype row, qsizetype) const override { return int(row); }
    [[nodiscard]] QVariantMap row(qsizetype row) const override { return {{QStringLiteral("guid"), int(row)}}; }
    [[nodiscard]] QString searchText(qsizetype row) const override
    {
        ++asked;
        return QStringLiteral("Episode %1").arg(row);
    }

private:
    int m_size;
};

TEST_F(RowModelTest, EachRowsTextIsFoldedOnceForEveryKeyTypedOverTheSameRows)
{
    auto counted = std::make_shared<CountedRows>(20);
    model.setRows(counted);
    EXPECT_EQ(counted->asked, 0) << "no filter, no folding";
    // Folding again for each typed text would ask 80 times for 20 rows; the expected count is 20.
    // The last text leaves row 12 alone.
    for (const char* typed : {"e", "ep", "episode 1", "episode 12"})
        model.setFilter(QString::fromLatin1(typed));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(sourceIndex(0), 12);
    EXPECT_EQ(counted->asked, 20);

    auto fresh = std::make_shared<CountedRows>(20);
    model.setRows(fresh);
    EXPECT_EQ(fresh->asked, 20) << "new rows are folded afresh for the filter in place";
}

} // namespace
