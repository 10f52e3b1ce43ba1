#pragma once

#include <QList>
#include <QString>

// One message of the ticker. `spantype` chooses its effects: "full", "pre"
// (the blank lead-in) or any other value.
struct TickerItem
{
    QString message;
    QString spantype;
    QString url; // empty: the message has no link

    friend bool operator==(const TickerItem&, const TickerItem&) = default;
};

// The app's own messages, shown until announcements arrive.
[[nodiscard]] const QList<TickerItem>& tickers();
