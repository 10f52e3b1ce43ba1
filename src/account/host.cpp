/*
 * Answers the member account's host interface with controls of the shell.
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
