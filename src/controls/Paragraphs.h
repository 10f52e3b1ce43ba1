#pragma once

#include <QString>

// A feed text for a styled view: everything is escaped, so no tag, image or
// link from the feed can take effect, except paragraph and line-break tags,
// which come back as the view's own breaks.
[[nodiscard]] QString paragraphs(const QString& text);
