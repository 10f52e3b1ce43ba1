#include "ItemAccessible.h"
#include "RowListAccessible.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleObject>
#include <QHash>
#include <QPointer>
#include <QQuickItem>

namespace {

// The item's Accessible attached object: the role and name its QML gave it.
QObject* accessibleOf(const QQuickItem* item)
{
    // The attached object is a plain QObject child of its item and its class is private to Qt, so
    // it is found by class name instead of a cast.
    for (QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    return nullptr;
}

// The rows of the view's model, made or not.
QAbstractItemModel* modelOf(const QQuickItem* view)
{
    // A `model` that is no QAbstractItemModel, such as a plain number, gives null here and so
    // counts as zero rows.
    return view ? qobject_cast<QAbstractItemModel*>(view->property("model").value<QObject*>()) : nullptr;
}

int rowCountOf(const QQuickItem* view)
{
    const QAbstractItemModel* model = modelOf(view);
    return model ? model->rowCount() : 0;
}

QQuickItem* madeRow(QQuickItem* view, int index)
{
    // Stays null if the call by name fails, so a failure reads the same as a row that is not made.
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
    return row;
}

// A row the view has not made: its name comes from the model's `rowName`.
class UnmadeRowAccessible final : public QAccessibleInterface
{
public:
    UnmadeRowAccessible(QQuickItem* view, int index) : m_view(view), m_index(index) {}

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] bool isValid() const override { return m_view && m_index < rowCountOf(m_view); }
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override { return m_view ? m_view->window() : nullptr; }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        const QAbstractItemModel* model = modelOf(m_view);
        if (t != QAccessible::Name || !model)
            return {};
        // roleNames maps numbers to names, so the role is looked up by its value. The fallback is
        // -1 because 0 is a real role, Qt::DisplayRole.
        const int role = model->roleNames().key(QByteArrayLiteral("rowName"), -1);
        return role < 0 ? QString() : model->data(model->index(m_index, 0), role).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override { return {}; }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State s;
        // Without an item the row has no place on the screen, which the empty rect says too.
        s.invisible = s.offscreen = true;
        return s;
    }

private:
    QPointer<QQuickItem> m_view;
    int m_index;
};

class RowListAccessible final : public QAccessibleObject
{
public:
    explicit RowListAccessible(QQuickItem* view) : QAccessibleObject(view), m_view(view) {}
    ~RowListAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_unmade))
            QAccessible::deleteAccessibleInterface(id);
    }

    [[nodiscard]] QAccessibleInterface* parent() const override { return ItemAccessible::parentOf(m_view); }
    [[nodiscard]] int childCount() const override { return rowCountOf(m_view); }
    [[nodiscard]] QAccessibleInterface* child(int index) const override
    {
        if (!m_view || index < 0 || index >= childCount())
            return nullptr;
        if (QQuickItem* row = madeRow(m_view, index))
            return QAccessible::queryAccessibleInterface(row);
        auto found = m_unmade.constFind(index);
        // Created at the first request and reused afterwards, so asking twice for row 12 gives the
        // same id. The hash is mutable because this query is const.
        if (found == m_unmade.constEnd())
            found = m_unmade.insert(index, QAccessible::registerAccessibleInterface(new UnmadeRowAccessible(m_view, index)));
        return QAccessible::accessibleInterface(*found);
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !m_view)
            return -1;
        if (auto* row = qobject_cast<QQuickItem*>(child->object())) {
            // An item without an `index` property reads as 0; comparing it with the view's own
            // item for that row keeps a foreign item from passing as row 0.
            const int index = row->property("index").toInt();
            return madeRow(m_view, index) == row ? index : -1;
        }
        const auto* unmade = dynamic_cast<const UnmadeRowAccessible*>(child);
        return unmade && m_unmade.value(unmade->index()) == QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child))
                   ? unmade->index()
                   : -1;
    }
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override
    {
        // Rows that are not made have no rectangle to hit, so they are passed over.
        for (int i = 0; m_view && i < childCount(); ++i) {
            QQuickItem* row = madeRow(m_view, i);
            if (row && ItemAccessible::screenRect(row).contains(x, y))
                return QAccessible::queryAccessibleInterface(row);
        }
        return nullptr;
    }
    [[nodiscard]] QWindow* window() const override { return m_view ? m_view->window() : nullptr; }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::List; }
    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        const QObject* attached = m_view ? accessibleOf(m_view) : nullptr;
        return t == QAccessible::Name && attached ? attached->property("name").toString() : QString();
    }
    [[nodiscard]] QRect rect() const override { return ItemAccessible::screenRect(m_view); }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_view)
            return s;
        s.invisible = ItemAccessible::hidden(m_view);
        s.focusable = m_view->activeFocusOnTab();
        // hasActiveFocus also holds for a focus scope whose descendant has the focus; the second
        // test keeps the list from claiming a focus that lies on something inside it.
        s.focused = m_view->hasActiveFocus() && m_view->window() && m_view->window()->activeFocusItem() == m_view;
        return s;
    }

private:
    QPointer<QQuickItem> m_view;
    // The stand-ins handed out, by row: kept so a reader's path to one stays valid.
    mutable QHash<int, QAccessible::Id> m_unmade;
};

// Asked while the view is still being made, before its model and role are
// set: any ListView gets this interface, and only one its QML announces is
// ever listed by the tree above.
QAccessibleInterface* rowListFactory(const QString&, QObject* object)
{
    auto* view = qobject_cast<QQuickItem*>(object);
    // Null leaves the object to the other factories.
    return view && view->inherits("QQuickListView") ? new RowListAccessible(view) : nullptr;
}

} // namespace

void installRowListAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&rowListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
