#include "platform/qt/QtSqlDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Statements and error codes only: the values may be the user's data.
Q_LOGGING_CATEGORY(lcSql, "corvane.platform.sql", QtInfoMsg)

// SQLite's primary result codes that mean the file, not the statement, is at fault.
enum SqliteCode : int {
    Busy = 5,
    Locked = 6,
    NoMemory = 7,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CannotOpen = 14,
    NotADatabase = 26,
};

int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1; // Qt may report an extended code
}

SqlError classify(const QSqlError& error)
{
    switch (primaryCode(error)) {
    case Busy:
    case Locked:
    case NoMemory:
    case ReadOnly:
    case IoError:
    case Corrupt:
    case Full:
    case CannotOpen:
    case NotADatabase:
        return SqlError::Storage;
    default:
        return SqlError::Rejected;
    }
}

QString nextConnectionName()
{
    static std::atomic<quint64> counter = 0;
    return u"corvane-sqlite-"_s + QString::number(++counter);
}

// Runs one statement to its end and collects its rows; the error when it fails.
std::optional<QSqlError> run(const QSqlDatabase& connection, const QString& statement, const QVariantList& values,
                             QList<QVariantList>& rows)
{
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return query.lastError();
    for (const QVariant& value : values) {
        // Qt binds a null QString as NULL, which no "= ''" matches.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query.addBindValue(nullText ? QVariant(u""_s) : value);
    }
    if (!query.exec())
        return query.lastError();
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(query.value(i));
        rows.append(std::move(row));
    }
    if (query.lastError().isValid())
        return query.lastError();
    return std::nullopt;
}

// Moves a corrupt file to a name of its own. SQLite has already dealt with
// any journal beside it while opening the file. Returns the new path, or
// empty when the file could not be moved.
QString setAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss"_s);
    QString aside = path + u".corrupt-"_s + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path + u".corrupt-"_s + stamp + u'-' + QString::number(n);
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace

DatabaseOpenResult QtSqlDatabase::open(const QString& path)
{
    std::unique_ptr<QtSqlDatabase> database(new QtSqlDatabase(path));
    const Check first = database->check();
    if (first == Check::Sound)
        return {std::move(database), DatabaseOpenStatus::Opened, {}};
    database.reset(); // the file must be closed before it moves
    if (first == Check::Failed)
        return {nullptr, DatabaseOpenStatus::Failed, {}};

    const QString aside = setAside(path);
    if (aside.isEmpty()) {
        qCDebug(lcSql) << "corrupt database could not be moved aside:" << path;
        return {nullptr, DatabaseOpenStatus::Failed, {}};
    }
    qCDebug(lcSql) << "corrupt database moved to" << aside;
    database.reset(new QtSqlDatabase(path));
    if (database->check() != Check::Sound)
        return {nullptr, DatabaseOpenStatus::Failed, aside};
    return {std::move(database), DatabaseOpenStatus::ReplacedCorrupt, aside};
}

QtSqlDatabase::QtSqlDatabase(const QString& path)
    : m_connectionName(nextConnectionName())
    , m_connection(QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName))
{
    m_connection.setDatabaseName(path);
}

QtSqlDatabase::~QtSqlDatabase()
{
    m_connection.close();
    m_connection = QSqlDatabase(); // the last handle must be gone before the connection is removed
    QSqlDatabase::removeDatabase(m_connectionName);
}

QtSqlDatabase::Check QtSqlDatabase::check()
{
    if (!m_connection.open()) {
        qCDebug(lcSql) << "open failed:" << m_connection.lastError().nativeErrorCode();
        return Check::Failed;
    }
    QList<QVariantList> rows;
    // SQLite's page cache grows to 2 MiB by default, and the check below reads
    // every page; the app's statements each touch a few rows.
    if (const auto error = run(m_connection, u"PRAGMA cache_size = -512"_s, {}, rows))
        qCDebug(lcSql) << "cache_size failed:" << error->nativeErrorCode();
    if (const auto error = run(m_connection, u"PRAGMA quick_check"_s, {}, rows)) {
        const int code = primaryCode(*error);
        qCDebug(lcSql) << "quick_check failed:" << code;
        return code == Corrupt || code == NotADatabase ? Check::Corrupt : Check::Failed;
    }
    // A sound file answers with the single row "ok"; otherwise each row names a problem.
    const bool sound = rows.size() == 1 && rows.first().value(0).toString() == u"ok"_s;
    return sound ? Check::Sound : Check::Corrupt;
}

SqlResult QtSqlDatabase::exec(const QString& statement, const QVariantList& values)
{
    SqlResult result;
    if (const auto error = run(m_connection, statement, values, result.rows)) {
        qCDebug(lcSql) << "statement failed:" << statement << error->nativeErrorCode();
        result.error = classify(*error);
        result.rows.clear();
    }
    return result;
}
