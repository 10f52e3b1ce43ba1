#pragma once

#include "platform/Database.h"

#include <QSqlDatabase>

// A SQLite file through Qt Sql. Each instance has a connection of its own,
// so several may be open at once (tests do that).
class QtSqlDatabase final : public Database
{
public:
    // Opens the file, creating it when missing, and checks it with
    // "PRAGMA quick_check": SQLite opens any file and fails only at the first
    // statement. A file that is not a sound database is kept for inspection
    // under path + ".corrupt-" + the UTC time, and a new, empty file takes its
    // place. A file that cannot be
    // checked for another reason (locked, unreadable) is left where it is.
    [[nodiscard]] static DatabaseOpenResult open(const QString& path);

    ~QtSqlDatabase() override;
    QtSqlDatabase(const QtSqlDatabase&) = delete;
    QtSqlDatabase& operator=(const QtSqlDatabase&) = delete;

    // A QString binds as text even when it is null; only an invalid QVariant binds NULL.
    SqlResult exec(const QString& statement, const QVariantList& values = {}) override;

private:
    enum class Check { Sound, Corrupt, Failed };

    explicit QtSqlDatabase(const QString& path);
    [[nodiscard]] Check check();

    QString m_connectionName;
    QSqlDatabase m_connection;
};
