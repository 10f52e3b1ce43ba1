#pragma once

#include "storage/BookmarkRow.h"

// A bookmark as read back from the database: the stored row with the id the
// engine gave it (larger for every newer row, never reused).
struct BookmarkEntry : BookmarkRow
{
    qint64 id = 0;

    bool operator==(const BookmarkEntry&) const = default;
};
