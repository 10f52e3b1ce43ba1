#pragma once

#include "controls/RowSource.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>

#include <memory>

class ShownRows;

// The rows of a list control as a model with named roles. Replacing the rows
// tells the view only what changed, so one row's change redraws one row.
// A filter keeps the rows whose search text holds every word typed; each row
// also serves `sourceIndex`, its place among all the rows, which is the
// index the row's buttons hand back.
class RowModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit RowModel(QObject* parent = nullptr);
    ~RowModel() override;

    // Fixed before a view first sees the model.
    void setRoles(const QStringList& roles);
    // Rows held as maps from role name to value; a map row is searched by its title and description.
    void setRows(QVariantList rows);
    void setRows(std::shared_ptr<const RowSource> rows);
    // Every row, shown or not, as a map from role name to value.
    [[nodiscard]] QVariantList rows() const;
    // Only the rows that hold every word of `typed`; blank keeps them all.
    void setFilter(const QString& typed);
    [[nodiscard]] int totalCount() const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    // The rows shown or all the rows changed.
    void shownChanged();

private:
    [[nodiscard]] std::shared_ptr<const ShownRows> shownNow();
    void show(std::shared_ptr<const ShownRows> shown);
    // The one place where `rows` differs from the shown rows by one row less, or -1.
    [[nodiscard]] qsizetype removedRow(const RowSource& rows) const;

    QStringList m_roles;
    std::shared_ptr<const RowSource> m_all;
    // Folded once per set of rows, at the first filter that needs them.
    QStringList m_folded;
    QStringList m_words;
    std::shared_ptr<const ShownRows> m_shown;
};
