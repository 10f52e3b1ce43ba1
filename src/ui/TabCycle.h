#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

class QQuickWindow;

// Keeps Tab and Shift+Tab inside `scope` while `active`: from the scope's
// last focusable item Tab goes round to its first, and a Tab pressed while
// the focus is elsewhere moves it into the scope. Qt Quick's own focus chain
// runs through the whole window and cannot be fenced from QML.
class TabCycle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    using QObject::QObject;
    ~TabCycle() override;

    [[nodiscard]] QQuickItem* scope() const { return m_scope; }
    void setScope(QQuickItem* scope);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

Q_SIGNALS:
    void scopeChanged();
    void activeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow(QQuickWindow* window);
    // Moves the focus to the next item of the scope in the chain; false when it holds none.
    bool moveFocus(bool forward);

    QPointer<QQuickItem> m_scope;
    QPointer<QQuickWindow> m_window;
    bool m_active = false;
};
