#pragma once

#include <QByteArray>

// A list feed as the feed server sends it: items with the publisher's own
// elements, descriptions with entities and markup, and a chapter list each.
[[nodiscard]] QByteArray feedWithItems(int items, int chaptersPerItem = 8);

// The peer of every feed benchmark: one bare QXmlStreamReader pass over the
// bytes, touching every text. Gives the characters read; -1 on an error.
qsizetype bareStreamReaderPass(const QByteArray& bytes);
