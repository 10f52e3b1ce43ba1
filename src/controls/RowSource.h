#pragma once

#include <QVariant>
#include <QVariantMap>

// What a list's rows hold, read one value at a time: a view asks only for the
// rows it draws, so a source may work a row out when it is asked for.
// Roles are given by their place in the model's roles.
class RowSource
{
public:
    virtual ~RowSource() = default;

    [[nodiscard]] virtual qsizetype size() const = 0;
    [[nodiscard]] virtual QVariant value(qsizetype row, qsizetype role) const = 0;
    // The whole row, from role name to value.
    [[nodiscard]] virtual QVariantMap row(qsizetype row) const = 0;
    // The text a filter looks for typed words in; a source without one is never found.
    [[nodiscard]] virtual QString searchText(qsizetype) const { return {}; }
    // Whether `row` holds what `otherRow` of `other` holds; by default every value is compared.
    [[nodiscard]] virtual bool sameRow(qsizetype row, const RowSource& other, qsizetype otherRow) const
    {
        return this->row(row) == other.row(otherRow);
    }
};
