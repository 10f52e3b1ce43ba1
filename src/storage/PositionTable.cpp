/*
 * Keeps a listening position, a length and a played flag for each GUID in one SQL table. The
 * constructor creates the table; if that fails it drops the connection, and from then on writes do
 * nothing and reads find nothing. Results of writes are ignored, so callers never learn of a
 * failed one.
 */
#include "storage/PositionTable.h"

#include "platform/Database.h"

using namespace Qt::StringLiterals;

namespace {

const QString createTable = u"CREATE TABLE IF NOT EXISTS listeningpositions ( guid TEXT PRIMARY KEY, "
                            "position INTEGER NOT NULL, length INTEGER NOT NULL, played INTEGER NOT NULL DEFAULT 0 )"_s;
// On conflict the played column is left out on purpose: an episode with played 1 that is kept at
// 30000 ms stays played.
const QString upsertPosition = u"INSERT INTO listeningpositions(guid, position, length, played) VALUES(?, ?, ?, 0) "
                               "ON CONFLICT(guid) DO UPDATE SET position = excluded.position, length = excluded.length"_s;
// Playing to the end resets the position, so a row at 30000 ms becomes position 0 with played 1.
const QString upsertPlayed = u"INSERT INTO listeningpositions(guid, position, length, played) VALUES(?, 0, ?, 1) "
                             "ON CONFLICT(guid) DO UPDATE SET position = 0, length = excluded.length, played = 1"_s;

// `first` is the column of position: 0 in read, 1 in readAll, where the GUID comes before it.
KeptPosition keptFrom(const QVariantList& row, int first)
{
    return {row.value(first).toLongLong(), row.value(first + 1).toLongLong(), row.value(first + 2).toLongLong() != 0};
}

} // namespace

PositionTable::PositionTable(Database* connection) : m_db(connection)
{
    if (m_db && !m_db->exec(createTable).ok())
        m_db = nullptr;
}

void PositionTable::keep(const QString& guid, qint64 positionMs, qint64 lengthMs)
{
    if (m_db)
        (void)m_db->exec(upsertPosition, {guid, positionMs, lengthMs});
}

void PositionTable::markPlayed(const QString& guid, qint64 lengthMs)
{
    if (m_db)
        (void)m_db->exec(upsertPlayed, {guid, lengthMs});
}

std::optional<KeptPosition> PositionTable::read(const QString& guid) const
{
    if (!m_db)
        return std::nullopt;
    const SqlResult result = m_db->exec(u"SELECT position, length, played FROM listeningpositions WHERE guid = ?"_s, {guid});
    // A failed query and an unknown GUID look the same to the caller.
    if (!result.ok() || result.rows.isEmpty())
        return std::nullopt;
    return keptFrom(result.rows.first(), 0);
}

QHash<QString, KeptPosition> PositionTable::readAll() const
{
    QHash<QString, KeptPosition> kept;
    if (!m_db)
        return kept;
    const SqlResult result = m_db->exec(u"SELECT guid, position, length, played FROM listeningpositions"_s);
    for (const QVariantList& row : result.rows)
        kept.insert(row.value(0).toString(), keptFrom(row, 1));
    return kept;
}
