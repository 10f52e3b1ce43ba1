/*
 * Checks that a list model tells its view no more than needed when its rows are replaced. The
 * fixture fills the model with three rows, and each later setRows call is compared with what the
 * model held before. Signal spies record whether that came out as a data change, a removal or a
 * full reset.
 */
#include "controls/RowModel.h"

#include <QSignalSpy>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The guid is the title in lower case, so changing a title here changes the guid as well.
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
        // The spies already exist when the constructor body runs, so the first fill is recorded as
        // a reset. Clearing it lets the tests count from zero.
        reset.clear();
    }
    // Role numbers are looked up by name, so the tests don't depend on how the model assigns them.
    [[nodiscard]] QString title(int row) const
    {
        return model.data(model.index(row), model.roleNames().key(QByteArrayLiteral("title"))).toString();
    }

    RowModel model;
    QSignalSpy changed{&model, &RowModel::dataChanged};
    QSignalSpy removed{&model, &RowModel::rowsRemoved};
    QSignalSpy reset{&model, &RowModel::modelReset};
};

TEST_F(RowModelTest, ServesEachRowByItsNamedRoles)
{
    EXPECT_EQ(model.rowCount(), 3);
    QList<QByteArray> names = model.roleNames().values();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{QByteArrayLiteral("guid"), QByteArrayLiteral("title")}));
    EXPECT_EQ(title(1), QStringLiteral("B"));
    EXPECT_FALSE(model.data(model.index(1), Qt::DisplayRole).isValid()) << "only the named roles";
}

TEST_F(RowModelTest, TellsTheViewOnlyWhatChanged)
{
    model.setRows(rows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(changed.count() + removed.count() + reset.count(), 0) << "the same rows again change nothing";

    model.setRows(rows({QStringLiteral("A"), QStringLiteral("b2"), QStringLiteral("C")}));
    ASSERT_EQ(changed.count(), 1);
    // Arguments 0 and 1 are the first and last changed index; both being row 1 means the
    // neighbours were left alone.
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.first().at(1).toModelIndex().row(), 1);
    EXPECT_EQ(title(1), QStringLiteral("b2"));

    model.setRows(rows({QStringLiteral("A"), QStringLiteral("C")}));
    ASSERT_EQ(removed.count(), 1) << "one row gone is a removal, not a new list";
    // rowsRemoved carries the parent first, so argument 1 is the first removed row.
    EXPECT_EQ(removed.first().at(1).toInt(), 1);
    EXPECT_EQ(title(1), QStringLiteral("C"));
    EXPECT_EQ(reset.count(), 0);

    // No old row survives and the count grows from three to four, so a reset is expected here.
    model.setRows(rows({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("W")}));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
}

} // namespace
