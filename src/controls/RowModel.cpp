/*
 * Serves a list's rows to a view while telling it as little as possible about each change. Rows
 * arrive as maps or as a ready source and are kept in m_all; shownNow lays the current filter over
 * them, and show compares that result with m_shown before choosing between single-row signals, one
 * removal and a full reset. A view reads through m_shown, whose rows are translated to places in
 * m_all. Roles have to be set before rows are given as maps, because the map source keeps its own
 * copy of them.
 */
#include "controls/RowModel.h"

#include "catalogue/TextMatch.h"

#include <optional>

namespace {

// Rows given whole, as maps.
class MapRows final : public RowSource
{
public:
    MapRows(QVariantList rows, QStringList roles)
        : m_rows(std::move(rows))
        , m_roles(std::move(roles))
    {
    }

    [[nodiscard]] qsizetype size() const override { return m_rows.size(); }
    [[nodiscard]] QVariant value(qsizetype at, qsizetype role) const override
    {
        // A role past the known names yields an invalid QVariant, so the check must come before
        // at().
        return role < m_roles.size() ? row(at).value(m_roles.at(role)) : QVariant();
    }
    [[nodiscard]] QVariantMap row(qsizetype at) const override { return m_rows.at(at).toMap(); }
    [[nodiscard]] QString searchText(qsizetype at) const override
    {
        const QVariantMap map = row(at);
        return map.value(QStringLiteral("title")).toString() + u'\n' + map.value(QStringLiteral("description")).toString();
    }

private:
    QVariantList m_rows;
    QStringList m_roles;
};

} // namespace

// The rows a view sees: all of them, or those a filter kept, by their place among all.
class ShownRows final : public RowSource
{
public:
    ShownRows(std::shared_ptr<const RowSource> all, std::optional<QList<qsizetype>> kept)
        : m_all(std::move(all))
        , m_kept(std::move(kept))
    {
    }

    // With kept places {0, 2, 5}, shown row 1 is row 2 among all; without a filter the places are
    // the same.
    [[nodiscard]] qsizetype sourceRow(qsizetype row) const { return m_kept ? m_kept->at(row) : row; }
    [[nodiscard]] qsizetype size() const override { return m_kept ? m_kept->size() : m_all->size(); }
    [[nodiscard]] QVariant value(qsizetype row, qsizetype role) const override
    {
        return m_all->value(sourceRow(row), role);
    }
    [[nodiscard]] QVariantMap row(qsizetype row) const override { return m_all->row(sourceRow(row)); }
    [[nodiscard]] bool sameRow(qsizetype row, const RowSource& other, qsizetype otherRow) const override
    {
        // The cast is unchecked, so `other` must itself be a ShownRows; show and removedRow pass
        // only m_shown here.
        const auto& shown = static_cast<const ShownRows&>(other);
        return m_all->sameRow(sourceRow(row), *shown.m_all, shown.sourceRow(otherRow));
    }

private:
    std::shared_ptr<const RowSource> m_all;
    std::optional<QList<qsizetype>> m_kept;
};

RowModel::RowModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

RowModel::~RowModel() = default;

void RowModel::setRoles(const QStringList& roles)
{
    beginResetModel();
    m_roles = roles;
    endResetModel();
}

void RowModel::setRows(QVariantList rows)
{
    setRows(std::make_shared<MapRows>(std::move(rows), m_roles));
}

// `rows` must not be null, since the new ShownRows reads its size at once. The folded texts are
// matched to rows by position, so they are dropped with the old rows; the filter words stay and
// apply to the new ones.
void RowModel::setRows(std::shared_ptr<const RowSource> rows)
{
    m_all = std::move(rows);
    m_folded.clear();
    show(shownNow());
}

void RowModel::setFilter(const QString& typed)
{
    QStringList words = matchWords(typed);
    // Compares the split words, not the typed text, so typing that leaves the words alike costs no
    // new search.
    if (words == m_words)
        return;
    m_words = std::move(words);
    // Before the first rows there is nothing to show; the words are kept and take effect in
    // setRows.
    if (m_all)
        show(shownNow());
}

std::shared_ptr<const ShownRows> RowModel::shownNow()
{
    if (m_words.isEmpty())
        return std::make_shared<ShownRows>(m_all, std::nullopt);
    // An empty m_folded beside a non-empty m_all means the texts were not folded yet. Later
    // filters on the same rows reuse them.
    if (m_folded.size() != m_all->size()) {
        m_folded.clear();
        m_folded.reserve(m_all->size());
        for (qsizetype i = 0; i < m_all->size(); ++i)
            m_folded.append(foldedForMatch(m_all->searchText(i)));
    }
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < m_folded.size(); ++i) {
        if (holdsAllWords(m_folded.at(i), m_words))
            kept.append(i);
    }
    return std::make_shared<ShownRows>(m_all, std::move(kept));
}

void RowModel::show(std::shared_ptr<const ShownRows> shown)
{
    const qsizetype held = m_shown ? m_shown->size() : 0;
    if (m_shown && shown->size() == held) {
        QList<qsizetype> changed;
        for (qsizetype i = 0; i < held; ++i) {
            // A row with equal content still counts as changed when its place among all the rows
            // differs, because sourceIndex is served from that place.
            if (!shown->sameRow(i, *m_shown, i) || shown->sourceRow(i) != m_shown->sourceRow(i))
                changed.append(i);
        }
        // The comparison above needs the old rows, while the signals below must find the new ones
        // when the view reads back.
        m_shown = std::move(shown);
        for (const qsizetype i : changed)
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
    } else if (const qsizetype gone = removedRow(*shown); gone >= 0) {
        // The rows after it keep their items, and move up among all the rows unless a hidden one went.
        const bool moved = gone < shown->size() && shown->sourceRow(gone) != m_shown->sourceRow(gone + 1);
        beginRemoveRows({}, int(gone), int(gone));
        m_shown = std::move(shown);
        endRemoveRows();
        // Only sourceIndex is stale in the rows that follow. Dropping B from A, B, C makes C's
        // place 1 instead of 2; if a filter merely hides B, C stays at 2 and no signal is sent.
        if (moved)
            Q_EMIT dataChanged(index(int(gone)), index(int(m_shown->size() - 1)), {Qt::UserRole + int(m_roles.size())});
    } else {
        beginResetModel();
        m_shown = std::move(shown);
        endResetModel();
    }
    Q_EMIT shownChanged();
}

QVariantList RowModel::rows() const
{
    QVariantList all;
    const qsizetype count = m_all ? m_all->size() : 0;
    all.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        all.append(m_all->row(i));
    return all;
}

int RowModel::totalCount() const
{
    return m_all ? int(m_all->size()) : 0;
}

qsizetype RowModel::removedRow(const RowSource& rows) const
{
    if (!m_shown || rows.size() + 1 != m_shown->size())
        return -1;
    // Skips the equal start, then requires the rest to match shifted by one. From A, B, B, C to A,
    // B, C this gives 2, the last of the equal rows; when the final row went, the second loop has
    // nothing to check.
    qsizetype first = 0;
    while (first < rows.size() && rows.sameRow(first, *m_shown, first))
        ++first;
    for (qsizetype i = first; i < rows.size(); ++i) {
        if (!rows.sameRow(i, *m_shown, i + 1))
            return -1;
    }
    return first;
}

int RowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_shown ? 0 : int(m_shown->size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const
{
    const int column = role - Qt::UserRole;
    if (!index.isValid() || !m_shown || index.row() >= m_shown->size() || column < 0 || column > m_roles.size())
        return {};
    // The column just past the named roles is sourceIndex: with three roles it is Qt::UserRole +
    // 3, matching roleNames.
    if (column == m_roles.size())
        return int(m_shown->sourceRow(index.row()));
    return m_shown->value(index.row(), column);
}

QHash<int, QByteArray> RowModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + int(i), m_roles.at(i).toUtf8());
    names.insert(Qt::UserRole + int(m_roles.size()), QByteArrayLiteral("sourceIndex"));
    return names;
}
