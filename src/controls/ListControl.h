#pragma once

#include "controls/Control.h"
#include "controls/RowModel.h"

// A list of records, one row component per record; selectedIndex -1 is none.
// The view draws `model`; the logic replaces the rows whole.
class ListControl : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(int, selectedIndex, setSelectedIndex) = -1;
    Q_PROPERTY(RowModel* model READ model CONSTANT)

public:
    using Control::Control;
    [[nodiscard]] RowModel* model() const { return m_model; }
    void setRoles(const QStringList& roles) { m_model->setRoles(roles); }
    void setRows(QVariantList rows) { m_model->setRows(std::move(rows)); }
    void setRows(std::shared_ptr<const RowSource> rows) { m_model->setRows(std::move(rows)); }
    [[nodiscard]] QVariantList rows() const { return m_model->rows(); }

private:
    RowModel* m_model = new RowModel(this);
};
