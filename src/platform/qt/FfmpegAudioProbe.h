#pragma once

#include <QString>

// Whether the whole file at `path` opens as audio that the app's decoder
// plays: its first frames decode. A page of HTML or a compressed body does not.
[[nodiscard]] bool opensAsAudio(const QString& path);
