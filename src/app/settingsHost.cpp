/*
 * Hands out two controls by reference and passes the simple-player switch to m_player.
 */
#include "app/CORVANE_Radio_a.h"

Control& CORVANE_Radio_a::refreshview()
{
    return *m_shell->refreshview();
}

BarControl& CORVANE_Radio_a::speedlabel()
{
    return *m_playerPanel->speedlabel();
}

void CORVANE_Radio_a::setSimpleplayer(bool simple)
{
    m_player->setSimpleplayer(simple);
}
