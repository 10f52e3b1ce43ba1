#pragma once

#include "storage/BookmarkEntry.h"

#include <QVariantList>

#include <optional>

// The fifteen text columns of radiobookmarks, in the order of BookmarkRow and
// of the column lists in the database's statements.
[[nodiscard]] QVariantList bookmarkValues(const BookmarkRow& row);

// A selected row of id followed by the fifteen columns; nullopt when it has another shape.
[[nodiscard]] std::optional<BookmarkEntry> bookmarkFromValues(const QVariantList& values);
