#pragma once

#include "platform/Database.h"
#include "platform/qt/QtSqlDatabase.h"

#include <functional>
#include <memory>

// A real database file whose statements a test may refuse, as a full or
// damaged disk would: a refused statement fails with SqlError::Storage and
// does not reach the file.
class RefusingDatabase final : public Database
{
public:
    using Refuse = std::function<bool(const QString& statement)>;

    RefusingDatabase(std::unique_ptr<Database> inner, Refuse refuse) : m_inner(std::move(inner)), m_refuse(std::move(refuse)) {}

    // An opener for Platform::openDatabase.
    [[nodiscard]] static DatabaseOpener opener(Refuse refuse)
    {
        return [refuse](const QString& path) {
            DatabaseOpenResult opened = QtSqlDatabase::open(path);
            if (opened.database)
                opened.database = std::make_unique<RefusingDatabase>(std::move(opened.database), refuse);
            return opened;
        };
    }

    SqlResult exec(const QString& statement, const QVariantList& values) override
    {
        if (m_refuse(statement))
            return {SqlError::Storage, {}};
        return m_inner->exec(statement, values);
    }

private:
    std::unique_ptr<Database> m_inner;
    Refuse m_refuse;
};
