#pragma once

#include <QString>
#include <QUrl>

#include <optional>

enum class BrowserStatus {
    Opened,
    Refused, // not an http or https address
    Failed,  // the system could not open it
};

// Opens an address in the system's web browser.
class Browser
{
public:
    virtual ~Browser() = default;
    virtual BrowserStatus open(const QString& address) = 0;
};

// The address as a URL when the browser may open it: a valid absolute http or
// https URL with a host and no user name or password (which would make
// "http://bank.example@elsewhere.example" look like another site). Surrounding
// white space is ignored.
[[nodiscard]] std::optional<QUrl> browsableUrl(const QString& address);
