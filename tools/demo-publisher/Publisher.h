#pragma once

#include "Catalogue.h"
#include "FeedWriter.h"
#include "MemberDirectory.h"
#include "RequestLog.h"

#include <QDate>
#include <QString>

// What both servers share. Everything but the log is fixed before the
// servers start, so their threads only read it.
struct Publisher
{
    Catalogue catalogue;
    MemberDirectory members;
    QString dataDir;
    PublisherAddresses addresses;
    RequestLog log;
    // Fixed by --today; otherwise the feeds follow the calendar.
    QDate pinnedToday;

    [[nodiscard]] QDate today() const { return pinnedToday.isValid() ? pinnedToday : QDate::currentDate(); }
};
