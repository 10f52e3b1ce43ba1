#pragma once

#include <QHash>
#include <QString>

#include <optional>

class Database;

// What is kept of one episode's listening.
struct KeptPosition
{
    qint64 positionMs = 0;
    // The episode's length as known when the position was written.
    qint64 lengthMs = 0;
    // Heard to its end once.
    bool played = false;
};

// The table of listening positions, by GUID, in the app's database file.
// A table of its own: the bookmark and settings tables keep their format.
// Without a connection, or after a failed statement, nothing is kept.
class PositionTable
{
public:
    explicit PositionTable(Database* connection);

    // Writes the position; an episode played before stays played.
    void keep(const QString& guid, qint64 positionMs, qint64 lengthMs);
    // Heard to its end: played, and its position forgotten.
    void markPlayed(const QString& guid, qint64 lengthMs);
    [[nodiscard]] std::optional<KeptPosition> read(const QString& guid) const;
    [[nodiscard]] QHash<QString, KeptPosition> readAll() const;

private:
    Database* m_db = nullptr;
};
