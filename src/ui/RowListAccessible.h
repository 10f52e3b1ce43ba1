#pragma once

// A screen reader's view of a list of rows (a ListView announced as a list):
// Qt 6.4 lists only the delegates a ListView has made, so a reader counted
// the rows on screen and numbered a row by its place among them. This list
// counts the rows of its model and puts each made row at its model index;
// a row not made yet stands in with its name. Installed once before the
// window loads.
void installRowListAccessibility();
