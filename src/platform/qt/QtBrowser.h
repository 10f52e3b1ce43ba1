#pragma once

#include "platform/Browser.h"

#include <functional>

class HelperPrograms;

// Opens http and https addresses with the desktop's URL handler.
class QtBrowser final : public Browser
{
public:
    using Opener = std::function<bool(const QUrl& url)>;

    // xdg-open from PATH, run by helpers; QDesktopServices::openUrl without it.
    explicit QtBrowser(HelperPrograms& helpers);
    explicit QtBrowser(Opener open);

    BrowserStatus open(const QString& address) override;

private:
    Opener m_open;
};
