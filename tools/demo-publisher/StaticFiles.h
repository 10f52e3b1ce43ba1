#pragma once

#include "Reply.h"

#include <QString>

#include <string_view>

// A file of a data directory, named by one path segment: only plain names
// ending in the given extension are served, so a request can never reach
// outside the directory. 404 for anything else.
[[nodiscard]] Reply fileReply(const QString& dir, std::string_view name, std::string_view extension,
                              const std::string& contentType, Reply::Kind kind);
