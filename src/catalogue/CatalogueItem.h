#pragma once

#include "platform/XmlNode.h"

#include <QString>

// An item of a list feed kept whole, with the two fields the lists add.
struct CatalogueItem
{
    XmlNode item;
    QString maintitle;
    QString isDownloaded = QStringLiteral("false");
};
