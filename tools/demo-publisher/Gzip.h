#pragma once

#include <QByteArray>

#include <optional>

// The bytes in gzip format (RFC 1952), as a server sends them with
// Content-Encoding: gzip; std::nullopt when zlib fails.
[[nodiscard]] std::optional<QByteArray> gzip(const QByteArray& bytes);
