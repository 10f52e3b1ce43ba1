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
    // The reason is said with the heading: a listener cannot glance at it.
    connect(notice, &NoticeControl::told, this, [this, notice] {
        announce(notice->text().isEmpty() ? notice->heading() : notice->heading() + QStringLiteral(". ") + notice->text());
    });
}

void Announcer::follow(TabButton* tab)
{
    connect(tab, &TabButton::selectedChanged, this, [this, tab] {
        if (tab->selected())
            announce(tab->myprompt() + QStringLiteral(" tab"));
    });
}
