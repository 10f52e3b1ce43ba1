#pragma once

#include <QString>

enum class HttpFailureKind;

// What a screen says when a feed of the feed server could not be had: the
// today screen and the catalogue lists alike. An unreachable demo address means
// that no publisher was set, so the text says how to set one.
[[nodiscard]] QString feedFailureText(HttpFailureKind kind, bool demoPublisher);
