#pragma once

#include <QString>

enum class HttpFailureKind;

// What a screen says when a feed of the feed server could not be had: the
// today screen and the catalogue lists alike.
[[nodiscard]] QString feedFailureText(HttpFailureKind kind);
