#include "controls/Announcer.h"

#include "controls/NoticeControl.h"
#include "controls/TabButton.h"

void Announcer::announce(const QString& words)
{
    setText(words);
    setCount(m_count + 1);
}

void Announcer::follow(NoticeControl* notice)
{
    connect(notice, &NoticeControl::told, this, [this, notice] { announce(notice->heading()); });
}

void Announcer::follow(TabButton* tab)
{
    connect(tab, &TabButton::selectedChanged, this, [this, tab] {
        if (tab->selected())
            announce(tab->myprompt() + QStringLiteral(" tab"));
    });
}
