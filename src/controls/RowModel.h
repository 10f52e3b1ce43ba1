#pragma once

#include "controls/RowSource.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>

#include <memory>

// The rows of a list control as a model with named roles. Replacing the rows
// tells the view only what changed, so one row's change redraws one row.
class RowModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Fixed before a view first sees the model.
    void setRoles(const QStringList& roles);
    // Rows held as maps from role name to value.
    void setRows(QVariantList rows);
    void setRows(std::shared_ptr<const RowSource> rows);
    // Every row as a map from role name to value.
    [[nodiscard]] QVariantList rows() const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    // The one place where `rows` differs from the held rows by one row less, or -1.
    [[nodiscard]] qsizetype removedRow(const RowSource& rows) const;

    QStringList m_roles;
    std::shared_ptr<const RowSource> m_rows;
};
