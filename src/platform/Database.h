#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

enum class SqlError {
    Rejected, // the statement or its values do not fit the schema (syntax, unknown table or column, constraint)
    Storage,  // the engine could not read or write the file (I/O error, full disk, locked, corrupt)
};

struct SqlResult
{
    std::optional<SqlError> error;
    // Each row's column values in the order the statement selects them; empty for statements that select nothing.
    QList<QVariantList> rows;

    [[nodiscard]] bool ok() const { return !error; }
};

// One open SQL database file. Statements run synchronously: the result has
// been read in full when exec() returns, and no cursor stays open, so the
// caller may run further statements from inside the handling of a result.
class Database
{
public:
    virtual ~Database() = default;

    // Runs one statement. Each value binds, in order, to a '?' placeholder: the
    // statement text itself never carries outside data.
    virtual SqlResult exec(const QString& statement, const QVariantList& values = {}) = 0;
};

enum class DatabaseOpenStatus {
    Opened,          // the file at the path was opened, or created because it was missing
    ReplacedCorrupt, // the file was not a sound database: it was moved aside and a new, empty one created
    Failed,          // no database could be opened at the path
};

struct DatabaseOpenResult
{
    std::unique_ptr<Database> database; // null when Failed
    DatabaseOpenStatus status = DatabaseOpenStatus::Failed;
    // Where a corrupt file now lies (ReplacedCorrupt, or Failed when the new file
    // could not be created after the move); empty when nothing was moved.
    QString setAsidePath;
};

// Opens, or creates, the database file at an absolute path.
using DatabaseOpener = std::function<DatabaseOpenResult(const QString& path)>;
