#include "catalogue/CatalogueRows.h"

#include <QVariantMap>

QStringList catalogueRowRoles()
{
    return {QStringLiteral("guid"), QStringLiteral("title"), QStringLiteral("maintitle"), QStringLiteral("isDownloaded")};
}

QVariantList catalogueRows(const QList<CatalogueItem>& items)
{
    QVariantList rows;
    rows.reserve(items.size());
    for (const CatalogueItem& entry : items) {
        rows.append(QVariantMap{
            {QStringLiteral("guid"), entry.item.child(u"guid").text()},
            {QStringLiteral("title"), entry.item.child(u"title").text()},
            {QStringLiteral("maintitle"), entry.maintitle},
            {QStringLiteral("isDownloaded"), entry.isDownloaded},
        });
    }
    return rows;
}
