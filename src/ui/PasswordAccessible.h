#pragma once

// A screen reader's view of a password field (an item that says
// `passwordField: true`): one password text that holds the keyboard itself
// and whose content no client can read. Qt 6.4's TextField in password mode
// gives its text to any AT-SPI client; this interface has no text to give,
// and the text events Qt sends for the field are dropped, since their payload
// is the text itself. Installed once before the window loads.
void installPasswordAccessibility();
