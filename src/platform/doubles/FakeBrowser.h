#pragma once

#include "platform/Browser.h"

#include <QList>

// Records the addresses it was asked to open; refuses what the real one refuses.
class FakeBrowser final : public Browser
{
public:
    BrowserStatus open(const QString& address) override;
    [[nodiscard]] const QList<QUrl>& opened() const { return m_opened; }
    [[nodiscard]] const QStringList& requested() const { return m_requested; }

private:
    QStringList m_requested;
    QList<QUrl> m_opened;
};
