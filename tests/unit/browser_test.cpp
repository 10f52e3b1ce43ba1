/*
 * Checks which addresses the browser opens and how it reports the result. QtBrowser is tested
 * first with a function in place of the real opener, which records the parsed URL and chooses
 * success or failure. It is then tested with HelperPrograms and a fake xdg-open whose exit status
 * and output are known. The last test checks that FakeBrowser refuses and opens by the same kind
 * of rule.
 */
#include "platform/doubles/FakeBrowser.h"
#include "platform/qt/HelperPrograms.h"
#include "platform/qt/QtBrowser.h"
#include "support/FakeHelperProgram.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(QtBrowser, OpensOnlyHttpAndHttpsAddresses)
{
    struct Case
    {
        const char* address;
        BrowserStatus status;
    };
    // Opening takes an http or https scheme in either case and a host, and blanks around the
    // address are dropped. A user part before "@" is refused, since the host is really what
    // follows it.
    const Case cases[] = {
        {"http://www.corvane.example/radio", BrowserStatus::Opened},
        {"https://www.corvane.example/a?b=c#d", BrowserStatus::Opened},
        {"  HTTPS://www.corvane.example/  ", BrowserStatus::Opened},
        {"file:///etc/passwd", BrowserStatus::Refused},
        {"javascript:alert(1)", BrowserStatus::Refused},
        {"data:text/html,<script>alert(1)</script>", BrowserStatus::Refused},
        {"mailto:a@b.example", BrowserStatus::Refused},
        {"ftp://files.corvane.example/x", BrowserStatus::Refused},
        {"smb://host/share", BrowserStatus::Refused},
        {"/usr/bin/xterm", BrowserStatus::Refused},
        {"www.corvane.example", BrowserStatus::Refused},
        {"http://", BrowserStatus::Refused},
        {"http:///path", BrowserStatus::Refused},
        {"https://bank.example@elsewhere.example/", BrowserStatus::Refused},
        {"http://exa mple.example/", BrowserStatus::Refused},
        {"", BrowserStatus::Refused},
    };
    QList<QUrl> opened;
    QtBrowser browser([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(browser.open(QString::fromUtf8(c.address)), c.status) << c.address;
        // A refused address must not reach the opener at all, so its list stays empty.
        EXPECT_EQ(opened.size(), c.status == BrowserStatus::Opened ? 1 : 0) << c.address;
    }
}

TEST(QtBrowser, HandsOverTheParsedUrlAndReportsFailure)
{
    QList<QUrl> opened;
    QtBrowser browser([&](const QUrl& url) {
        opened.append(url);
        // The opener's false is what open() turns into Failed.
        return false;
    });
    EXPECT_EQ(browser.open(QStringLiteral(" https://www.corvane.example/x ")), BrowserStatus::Failed);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://www.corvane.example/x"))});
}

TEST(QtBrowserWithXdgOpen, TheHelpersOutputStaysOffStderrAndAFailureIsSaidOnce)
{
    struct Case
    {
        int exitStatus;
        QStringList messages;
    };
    // Exit status 0 leaves no message; status 4 leaves exactly one, which names the status.
    const Case cases[] = {{0, {}}, {4, {QStringLiteral("xdg-open failed with exit status 4")}}};
    for (const Case& c : cases) {
        // Set up before the browser so that the helper and the capture are in place when open()
        // starts the program, and destroyed after it.
        const FakeHelperProgram xdgOpen(QStringLiteral("xdg-open"), c.exitStatus);
        CapturedStderr stderrOfApp;
        HelperPrograms helpers;
        QtBrowser browser(helpers);
        // Opened even for the case that exits with 4: the result tells only that the helper was
        // started, and its exit status comes later.
        EXPECT_EQ(browser.open(QStringLiteral("https://www.corvane.example/x")), BrowserStatus::Opened);
        // A finished process object goes away, so no QProcess child left means the run is over and
        // its message can be read. The wait ends after 10 seconds at most.
        EXPECT_TRUE(QTest::qWaitFor([&] { return helpers.findChildren<QProcess*>().isEmpty(); }, 10000)) << c.exitStatus;
        EXPECT_FALSE(stderrOfApp.text().contains(FakeHelperProgram::kOutput)) << c.exitStatus;
        EXPECT_EQ(stderrOfApp.messages(), c.messages) << c.exitStatus;
    }
}

TEST(FakeBrowser, RecordsRequestsAndOpensLikeTheRealOne)
{
    FakeBrowser browser;
    EXPECT_EQ(browser.open(QStringLiteral("javascript:x")), BrowserStatus::Refused);
    EXPECT_EQ(browser.open(QStringLiteral("http://a.example/")), BrowserStatus::Opened);
    // Refused addresses are recorded as asked for, in order; opened() holds only those let
    // through.
    EXPECT_EQ(browser.requested(), (QStringList{QStringLiteral("javascript:x"), QStringLiteral("http://a.example/")}));
    EXPECT_EQ(browser.opened(), QList<QUrl>{QUrl(QStringLiteral("http://a.example/"))});
}

} // namespace
