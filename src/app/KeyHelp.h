#pragma once

#include <QString>

// The keys the window takes, one a line, as F1 shows them. Kept beside the
// key handling (qml/Main.qml, navigation.cpp, the slider and the tabs): a key
// added there is added here.
[[nodiscard]] QString keyHelpText();
