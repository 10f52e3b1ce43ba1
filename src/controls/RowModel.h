#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>

// The rows of a list control as a model with named roles: each row is a map
// from role name to value. Replacing the rows tells the view only what
// changed, so one row's change redraws one row.
class RowModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Fixed before a view first sees the model.
    void setRoles(const QStringList& roles);
    void setRows(QVariantList rows);
    [[nodiscard]] const QVariantList& rows() const { return m_rows; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    // The one place where `rows` differs from the held rows by one row less, or -1.
    [[nodiscard]] qsizetype removedRow(const QVariantList& rows) const;

    QStringList m_roles;
    QVariantList m_rows;
};
