#pragma once

#include "controls/Control.h"
#include "controls/RowModel.h"

// A list of records, one row component per record; selectedIndex -1 is none.
// The view draws `model`; the logic replaces the rows whole. Indexes are
// places among all the rows, whatever the filter shows.
class ListControl : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(int, selectedIndex, setSelectedIndex) = -1;
    Q_PROPERTY(RowModel* model READ model CONSTANT)
    // What the filter field holds, and how many rows it keeps ("3 of 60 episodes"; empty while it keeps all).
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    CORVANE_PROPERTY(QString, countText, setCountText);

public:
    explicit ListControl(QObject* parent = nullptr);
    [[nodiscard]] RowModel* model() const { return m_model; }
    void setRoles(const QStringList& roles) { m_model->setRoles(roles); }
    void setRows(QVariantList rows) { m_model->setRows(std::move(rows)); }
    void setRows(std::shared_ptr<const RowSource> rows) { m_model->setRows(std::move(rows)); }
    [[nodiscard]] QVariantList rows() const { return m_model->rows(); }
    [[nodiscard]] QString filter() const { return m_filter; }
    void setFilter(const QString& typed);
    Q_SIGNAL void filterChanged();

private:
    void countShown();

    RowModel* m_model = new RowModel(this);
    QString m_filter;
};
