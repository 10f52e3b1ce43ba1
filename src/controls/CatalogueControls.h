#pragma once

#include "controls/ListControl.h"
#include "controls/NoticeControl.h"

// The four lists over the today screen: the three catalogue lists and the downloaded list.
class CatalogueControls : public QObject
{
    Q_OBJECT
    CORVANE_CONTROL(ListControl, dailyList);
    CORVANE_CONTROL(ListControl, firesideList);
    CORVANE_CONTROL(ListControl, archiveList);
    CORVANE_CONTROL(ListControl, bookmarkList);
    // A catalogue list's feed could not be had: its list shows empty with the
    // reason, and the view offers a retry.
    CORVANE_CONTROL(NoticeControl, dailyNotice);
    CORVANE_CONTROL(NoticeControl, firesideNotice);
    CORVANE_CONTROL(NoticeControl, archiveNotice);
    // The today screen, in view while the four lists are hidden.
    CORVANE_CONTROL(Control, todayview);

public:
    explicit CatalogueControls(QObject* parent = nullptr) : QObject(parent)
    {
        showOnly();
    }
    [[nodiscard]] QList<ListControl*> lists() const { return {m_dailyList, m_firesideList, m_archiveList, m_bookmarkList}; }
    // Shows this list and hides the other three; none: the today screen is in view.
    void showOnly(ListControl* shown = nullptr)
    {
        for (ListControl* l : lists())
            l->setVisible(l == shown);
        m_todayview->setVisible(shown == nullptr);
    }
};
