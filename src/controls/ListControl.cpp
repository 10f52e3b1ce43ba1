/*
 * Keeps the count text in step with the filter and the model's rows.
 */
#include "controls/ListControl.h"

ListControl::ListControl(QObject* parent)
    : Control(parent)
{
    connect(m_model, &RowModel::shownChanged, this, &ListControl::countShown);
}

void ListControl::setFilter(const QString& typed)
{
    if (typed == m_filter)
        return;
    // Stored before the model filters, since a shownChanged from it runs countShown, which reads
    // this.
    m_filter = typed;
    m_model->setFilter(typed);
    Q_EMIT filterChanged();
    countShown();
}

void ListControl::countShown()
{
    if (m_filter.trimmed().isEmpty()) {
        setCountText({});
        return;
    }
    setCountText(QStringLiteral("%1 of %2 episodes").arg(m_model->rowCount()).arg(m_model->totalCount()));
}
