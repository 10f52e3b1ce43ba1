#pragma once

// Qt 6.4 gives a Quick item with the progress bar role no value: a screen
// reader hears only its name. A ValueBar (an item with `valueBar: true`) is
// read through this interface instead: its name and its value in percent of
// 0 to 100, on request. Bars change as time passes and announce nothing, nor
// does an item whose value time moves (`quietValue: true`, the seek slider)
// or whose name it moves (`quietName: true`, the player's times).
// Installed before the window loads.
void installValueBarAccessibility();
