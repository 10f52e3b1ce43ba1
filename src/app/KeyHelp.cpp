/*
 * Builds the key help by joining one string per entry with line breaks, none after the last, so an
 * entry must not contain a break itself; the strings are display text only and bind no keys.
 */
#include "app/KeyHelp.h"

#include <QStringList>

QString keyHelpText()
{
    return QStringList{
        QStringLiteral("Space: play or pause in the player, else press the control in focus"),
        QStringLiteral("Left, Right: 15 seconds back or ahead on the position, the tab before or after on the tabs"),
        QStringLiteral("Home, End, Page Up, Page Down: the start, the end, a minute ahead or back on the position"),
        QStringLiteral("Ctrl+F: find an episode in the list"),
        QStringLiteral("Escape: close what is on top"),
        QStringLiteral("Ctrl+Q: quit"),
        QStringLiteral("Tab, Shift+Tab: the next or the previous control"),
        QStringLiteral("Enter: press the control in focus"),
        QStringLiteral("F1, ?: these keys"),
    }
        .join(u'\n');
}
