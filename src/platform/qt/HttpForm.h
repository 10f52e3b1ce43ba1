#pragma once

#include "platform/HttpClient.h"

#include <QByteArray>

// application/x-www-form-urlencoded. Everything but the unreserved characters
// is percent-encoded, so "+", "&", "=" and "%" in a password arrive unchanged
// (QUrlQuery would leave "+" as is, which form decoders read as a space).
[[nodiscard]] QByteArray encodeForm(const HttpFormFields& fields);
