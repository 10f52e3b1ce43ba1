/*
 * Thin forwards to the shell and the screen state; showDownloadsAtOfflineStart() shows the
 * throbber and sets the bookmark mode before it reads the downloaded list.
 */
#include "app/CORVANE_Radio_a.h"

Control& CORVANE_Radio_a::loginview()
{
    return *m_shell->loginview();
}

Control& CORVANE_Radio_a::warning2()
{
    return *m_shell->warning2();
}

void CORVANE_Radio_a::setTodayMode()
{
    m_state.mode = ScreenMode::today;
}

void CORVANE_Radio_a::showDownloadsAtOfflineStart()
{
    m_shell->throbber()->show();
    m_state.mode = ScreenMode::bookmark;
    m_shell->refreshview()->hide();
    readServicemarks();
}
