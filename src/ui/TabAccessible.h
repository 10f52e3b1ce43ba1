#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// A screen reader's view of a tab of the tab bar (an item whose `model` is a
// TabButton and that says `tabControl: true`): Qt 6.4 gives a Quick item no
// "disabled" state, so a tab that cannot be pressed would read as pressable.
// Installed once before the window loads.
void installTabAccessibility();
