#pragma once

#include <QByteArray>

// A list feed as the feed server sends it: items with the publisher's own
// elements, descriptions with entities and markup, and a chapter list each.
[[nodiscard]] QByteArray feedWithItems(int items, int chaptersPerItem = 8);
