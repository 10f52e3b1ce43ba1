#pragma once

#include <QStringList>

// The news ticker: short messages that run across the ticker strip in an
// endless cycle, the built-in ones until announcements have been fetched.
class Tickerish_Text
{
public:
    // Starts the cycle with the announcements, or the built-in messages while none were fetched.
    void openTicker();
    [[nodiscard]] const QStringList& announcementArray() const { return m_announcementArray; }

private:
    QStringList m_announcementArray;
};
