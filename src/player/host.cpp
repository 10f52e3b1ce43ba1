/*
 * Hands out references to single controls reached through the settings, shell and player panel
 * pointers, which must be set.
 */
#include "app/CORVANE_Radio_a.h"

const ToggleControl& CORVANE_Radio_a::spToggle() const
{
    return *m_settings->spToggle();
}

const Control& CORVANE_Radio_a::playerview() const
{
    return *m_shell->playerview();
}

Control& CORVANE_Radio_a::barMenu()
{
    return *m_playerPanel->barMenu();
}
