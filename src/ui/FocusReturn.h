#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

class FocusHistory;

// Gives the keyboard back when `scope` (a panel, a view, a dialog) closes: to
// the control that had it last before the scope opened (`opener`), if that
// can still take it, else to `home`. A control the keyboard can reach is one
// Tab reaches (`activeFocusOnTab`); the window's own items never count. The
// return waits until the closing event has been handled, when what lay under
// the scope shows again; of the scopes closed by one event, the one closed
// last gives the keyboard back, and a control inside a closed scope takes none.
class FocusReturn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(QQuickItem* home READ home WRITE setHome NOTIFY homeChanged)
    // Taken when the scope opens; set it to send the keyboard elsewhere at the close
    // (an item that is no control sends it to the first control inside).
    Q_PROPERTY(QQuickItem* opener READ opener WRITE setOpener NOTIFY openerChanged)

public:
    using QObject::QObject;
    ~FocusReturn() override;

    [[nodiscard]] QQuickItem* scope() const { return m_scope; }
    void setScope(QQuickItem* scope);
    [[nodiscard]] bool open() const { return m_open; }
    void setOpen(bool open);
    [[nodiscard]] QQuickItem* home() const { return m_home; }
    void setHome(QQuickItem* home);
    [[nodiscard]] QQuickItem* opener() const { return m_opener; }
    void setOpener(QQuickItem* opener);

Q_SIGNALS:
    void scopeChanged();
    void openChanged();
    void homeChanged();
    void openerChanged();

private:
    void watchWindow(QQuickWindow* window);

    QPointer<QQuickItem> m_scope;
    QPointer<QQuickItem> m_home;
    QPointer<QQuickItem> m_opener;
    QPointer<FocusHistory> m_history;
    bool m_open = false;
};
