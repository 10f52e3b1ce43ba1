#include "controls/RowModel.h"

void RowModel::setRoles(const QStringList& roles)
{
    beginResetModel();
    m_roles = roles;
    endResetModel();
}

void RowModel::setRows(QVariantList rows)
{
    if (rows.size() == m_rows.size()) {
        QList<qsizetype> changed;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i) != m_rows.at(i))
                changed.append(i);
        }
        m_rows = std::move(rows);
        for (const qsizetype i : changed)
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        return;
    }
    if (const qsizetype gone = removedRow(rows); gone >= 0) {
        beginRemoveRows({}, int(gone), int(gone));
        m_rows = std::move(rows);
        endRemoveRows();
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

qsizetype RowModel::removedRow(const QVariantList& rows) const
{
    if (rows.size() + 1 != m_rows.size())
        return -1;
    qsizetype first = 0;
    while (first < rows.size() && rows.at(first) == m_rows.at(first))
        ++first;
    for (qsizetype i = first; i < rows.size(); ++i) {
        if (rows.at(i) != m_rows.at(i + 1))
            return -1;
    }
    return first;
}

int RowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const
{
    const int column = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_roles.size())
        return {};
    return m_rows.at(index.row()).toMap().value(m_roles.at(column));
}

QHash<int, QByteArray> RowModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + int(i), m_roles.at(i).toUtf8());
    return names;
}
