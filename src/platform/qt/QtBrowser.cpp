/*
 * Passes web addresses to an opener function fixed at construction; open() calls it only for an
 * address that browsableUrl() accepts.
 */
#include "platform/qt/QtBrowser.h"

#include "platform/qt/HelperPrograms.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace {

// The returned function may hold a reference to helpers, which must then outlive the browser.
QtBrowser::Opener xdgOpen(HelperPrograms& helpers)
{
    // Looked up once, so an xdg-open installed later is not noticed.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // Its failure later is said by the helpers; nothing waits for the browser.
    return [&helpers, program](const QUrl& url) { return helpers.start(program, {url.toString(QUrl::FullyEncoded)}, {}); };
}

} // namespace

QtBrowser::QtBrowser(HelperPrograms& helpers)
    : QtBrowser(xdgOpen(helpers))
{
}

QtBrowser::QtBrowser(Opener open)
    : m_open(std::move(open))
{
}

BrowserStatus QtBrowser::open(const QString& address)
{
    const auto url = browsableUrl(address);
    if (!url)
        return BrowserStatus::Refused;
    return m_open(*url) ? BrowserStatus::Opened : BrowserStatus::Failed;
}
