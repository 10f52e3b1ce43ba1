/*
 * Holds the built-in ticker messages; none has a link, so all take the first colour and ignore
 * taps.
 */
#include "catalogue/TickerItem.h"

const QList<TickerItem>& tickers()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QList<TickerItem> items{
        {QStringLiteral("<b>Daybreak Dispatch</b> is new every weekday morning: tap Today to listen."),
         QStringLiteral("full"), QString()},
        {QStringLiteral("Going somewhere without a signal? <i>Download</i> an episode and it plays offline."),
         QStringLiteral("stage"), QString()},
        {QStringLiteral("Fireside: long conversations with the people behind the news."), QStringLiteral("stage"),
         QString()},
        {QStringLiteral("Set the <font color='#FFCC66'>sleep timer</font> and drift off to the news."),
         QStringLiteral("stage"), QString()},
    };
    return items;
}
