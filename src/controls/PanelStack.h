#pragma once

#include "controls/Control.h"

#include <QList>
#include <QVariantList>

// The panels in the order they last opened: the one opened last lies on top,
// takes the taps and Tab, and is the one Escape closes. The stack follows the
// panels' controls, whoever shows them. A panel that closes keeps its place
// until it opens again, so it slides away over the ones below.
class PanelStack : public QObject
{
    Q_OBJECT
    // Every panel, the one opened last at the end.
    // (As variants: QML's tools know no list of Control.)
    Q_PROPERTY(QVariantList order READ orderVariants NOTIFY orderChanged)
    // The panel opened last of those that show; null when none does.
    Q_PROPERTY(Control* top READ top NOTIFY orderChanged)

public:
    PanelStack(const QList<Control*>& panels, QObject* parent = nullptr);

    [[nodiscard]] QVariantList orderVariants() const;
    [[nodiscard]] Control* top() const;

Q_SIGNALS:
    void orderChanged();

private:
    void follow(Control* panel);

    QList<Control*> m_order;
};
