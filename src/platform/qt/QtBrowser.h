#pragma once

#include "platform/Browser.h"

#include <functional>

// Opens http and https addresses with the desktop's URL handler.
class QtBrowser final : public Browser
{
public:
    using Opener = std::function<bool(const QUrl& url)>;

    // QDesktopServices::openUrl.
    QtBrowser();
    explicit QtBrowser(Opener open);

    BrowserStatus open(const QString& address) override;

private:
    Opener m_open;
};
