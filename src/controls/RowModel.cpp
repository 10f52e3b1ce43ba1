/*
 * Holds a list's rows behind a shared RowSource and replaces them with the narrowest signal that
 * fits: dataChanged for the rows that differ when the count is the same, a removal when exactly
 * one row went, a reset otherwise. Rows given as maps are wrapped in a RowSource too, so both
 * setRows calls end in the same comparison.
 */
#include "controls/RowModel.h"

namespace {

// Rows given whole, as maps.
class MapRows final : public RowSource
{
public:
    MapRows(QVariantList rows, QStringList roles)
        : m_rows(std::move(rows))
        , m_roles(std::move(roles))
    {
    }

    [[nodiscard]] qsizetype size() const override { return m_rows.size(); }
    [[nodiscard]] QVariant value(qsizetype at, qsizetype role) const override
    {
        return role < m_roles.size() ? row(at).value(m_roles.at(role)) : QVariant();
    }
    [[nodiscard]] QVariantMap row(qsizetype at) const override { return m_rows.at(at).toMap(); }

private:
    QVariantList m_rows;
    QStringList m_roles;
};

} // namespace

void RowModel::setRoles(const QStringList& roles)
{
    beginResetModel();
    m_roles = roles;
    endResetModel();
}

void RowModel::setRows(QVariantList rows)
{
    // The wrapper copies the roles as they are now, so setRoles has to come first: a later change
    // would not reach its value().
    setRows(std::make_shared<MapRows>(std::move(rows), m_roles));
}

void RowModel::setRows(std::shared_ptr<const RowSource> rows)
{
    const qsizetype held = m_rows ? m_rows->size() : 0;
    if (rows->size() == held) {
        // Differences are found against the old source before the swap and signalled after it,
        // because a view reads data() again on dataChanged. With no source held the count is 0 and
        // m_rows is not dereferenced.
        QList<qsizetype> changed;
        for (qsizetype i = 0; i < held; ++i) {
            if (!rows->sameRow(i, *m_rows, i))
                changed.append(i);
        }
        m_rows = std::move(rows);
        for (const qsizetype i : changed)
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        return;
    }
    if (const qsizetype gone = removedRow(*rows); gone >= 0) {
        beginRemoveRows({}, int(gone), int(gone));
        m_rows = std::move(rows);
        endRemoveRows();
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QVariantList RowModel::rows() const
{
    QVariantList all;
    const qsizetype count = m_rows ? m_rows->size() : 0;
    all.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        all.append(m_rows->row(i));
    return all;
}

qsizetype RowModel::removedRow(const RowSource& rows) const
{
    if (!m_rows || rows.size() + 1 != m_rows->size())
        return -1;
    // From A, B, C to A, C the first mismatch is 1, and the new row 1 equals the old row 2, so 1
    // is returned.
    qsizetype first = 0;
    while (first < rows.size() && rows.sameRow(first, *m_rows, first))
        ++first;
    for (qsizetype i = first; i < rows.size(); ++i) {
        if (!rows.sameRow(i, *m_rows, i + 1))
            return -1;
    }
    return first;
}

int RowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const
{
    // Roles count up from Qt::UserRole; Qt's built-in ones, such as DisplayRole, come out negative
    // and give an empty value.
    const int column = role - Qt::UserRole;
    if (!index.isValid() || !m_rows || index.row() >= m_rows->size() || column < 0 || column >= m_roles.size())
        return {};
    return m_rows->value(index.row(), column);
}

QHash<int, QByteArray> RowModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + int(i), m_roles.at(i).toUtf8());
    return names;
}
