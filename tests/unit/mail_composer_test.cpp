#include "platform/doubles/FakeMailComposer.h"
#include "platform/qt/HelperPrograms.h"
#include "platform/qt/QtMailComposer.h"
#include "support/FakeHelperProgram.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Launch
{
    QString program;
    QStringList arguments;
};

class QtMailComposerTest : public ::testing::Test
{
protected:
    QtMailComposer composer(bool launches = true)
    {
        return QtMailComposer(QStringLiteral("/usr/bin/xdg-email"), [this, launches](const QString& program, const QStringList& arguments,
                                                                                          const MailComposer::Failed&) {
            m_launches.push_back({program, arguments});
            return launches;
        });
    }
    std::vector<Launch> m_launches;
};

TEST_F(QtMailComposerTest, HandsTheDraftToXdgEmailAsSeparateArguments)
{
    auto mail = composer();
    ASSERT_TRUE(mail.canSendMail());
    const MailDraft draft{QStringLiteral("CORVANE Radio Mobile - Error Report"), {QStringLiteral("support@corvane.example")},
        QStringLiteral("<h6><i>*Please enter*</i></h6><br><br><b>My name is:</b><br><br>"
                       "<b>Device model: </b>Pixel &quot;7&quot; &amp; $(reboot) `id`; rm -rf ~<br>mb<br />")};
    EXPECT_EQ(mail.openDraft(draft, {}), MailDraftStatus::Opened);
    ASSERT_EQ(m_launches.size(), 1u);
    EXPECT_EQ(m_launches[0].program, QStringLiteral("/usr/bin/xdg-email"));
    // Shell syntax in the body stays text: it goes to the program as one argument.
    EXPECT_EQ(m_launches[0].arguments,
        (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("CORVANE Radio Mobile - Error Report"),
            QStringLiteral("--body"),
            QStringLiteral("*Please enter*\n\n\nMy name is:\n\nDevice model: Pixel \"7\" & $(reboot) `id`; rm -rf ~\nmb\n"),
            QStringLiteral("support@corvane.example")}));
}

TEST_F(QtMailComposerTest, BodyBecomesPlainText)
{
    struct Case
    {
        const char* html;
        const char* text;
    };
    const Case cases[] = {
        {"a<br>b<BR/>c<br />d", "a\nb\nc\nd"},
        {"<p>one</p><div>two</div><h6>three</h6>", "one\ntwo\nthree\n"},
        {"<b>bold</b> <i>it</i> <a href=\"http://x\">link</a>", "bold it link"},
        {"1 &lt; 2 &gt; 0 &amp;&amp; &#39;q&#39; &#x263A; &nbsp;.", "1 < 2 > 0 && 'q' \xe2\x98\xba  ."},
        {"a < b, c & d, &unknown; &#0; &#xD800;", "a < b, c & d, &unknown; &#0; &#xD800;"},
        {"unclosed <b tag", "unclosed <b tag"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    auto mail = composer();
    for (const Case& c : cases) {
        m_launches.clear();
        ASSERT_EQ(mail.openDraft({QStringLiteral("s"), {}, QString::fromUtf8(c.html)}, {}), MailDraftStatus::Opened);
        EXPECT_EQ(m_launches.at(0).arguments.at(4), QString::fromUtf8(c.text)) << c.html;
    }
}

TEST_F(QtMailComposerTest, SubjectStaysOneLineAndLosesNul)
{
    auto mail = composer();
    ASSERT_EQ(mail.openDraft({QStringLiteral("a\r\nBcc: x@y.example") + QChar(0), {}, QStringLiteral("b") + QChar(0) + QStringLiteral("c")}, {}),
        MailDraftStatus::Opened);
    EXPECT_EQ(m_launches.at(0).arguments.at(2), QStringLiteral("a  Bcc: x@y.example"));
    EXPECT_EQ(m_launches.at(0).arguments.at(4), QStringLiteral("bc"));
}

TEST_F(QtMailComposerTest, RefusesRecipientsThatAreNotPlainAddresses)
{
    auto mail = composer();
    for (const QString& recipient : {QStringLiteral("--attach=/etc/passwd"), QStringLiteral("-x@y.example"),
             QStringLiteral("mailto:a@b.example?attach=/etc/passwd"), QStringLiteral("a@b.example?cc=c@d.example"),
             QStringLiteral("a b@c.example"), QStringLiteral("a@b.example\n"), QStringLiteral("nobody"), QString()})
        EXPECT_EQ(mail.openDraft({QStringLiteral("s"), {QStringLiteral("ok@corvane.example"), recipient}, {}}, {}), MailDraftStatus::InvalidRecipient)
            << recipient.toStdString();
    EXPECT_TRUE(m_launches.empty());
}

TEST_F(QtMailComposerTest, ReportsAMissingProgramAndAFailedLaunch)
{
    QtMailComposer none(QString(), [this](const QString& program, const QStringList& arguments, const MailComposer::Failed&) {
        m_launches.push_back({program, arguments});
        return true;
    });
    EXPECT_FALSE(none.canSendMail());
    EXPECT_EQ(none.openDraft({QStringLiteral("s"), {QStringLiteral("a@b.example")}, {}}, {}), MailDraftStatus::NotAvailable);
    EXPECT_TRUE(m_launches.empty());

    auto failing = composer(false);
    EXPECT_EQ(failing.openDraft({QStringLiteral("s"), {QStringLiteral("a@b.example")}, {}}, {}), MailDraftStatus::LaunchFailed);
}

// xdg-email takes the draft, then exits 3 when no mail program is behind it.
TEST(QtMailComposerWithXdgEmail, AFailedExitStatusIsReportedAndTheHelpersOutputStaysOffStderr)
{
    struct Case
    {
        int exitStatus;
        bool failed;
    };
    for (const Case c : {Case{0, false}, Case{3, true}}) {
        const FakeHelperProgram xdgEmail(QStringLiteral("xdg-email"), c.exitStatus);
        CapturedStderr stderrOfApp;
        HelperPrograms helpers;
        QtMailComposer mail(helpers);
        int failures = 0;
        ASSERT_TRUE(mail.canSendMail());
        ASSERT_EQ(mail.openDraft({QStringLiteral("s"), {QStringLiteral("a@b.example")}, {}}, [&] { ++failures; }), MailDraftStatus::Opened);
        EXPECT_TRUE(QTest::qWaitFor([&] { return helpers.findChildren<QProcess*>().isEmpty(); }, 10000)) << c.exitStatus;
        EXPECT_EQ(failures, c.failed ? 1 : 0) << c.exitStatus;
        EXPECT_FALSE(stderrOfApp.text().contains(FakeHelperProgram::kOutput)) << c.exitStatus;
        // A failure is said once; a success says nothing.
        EXPECT_EQ(stderrOfApp.messages(), c.failed ? QStringList{QStringLiteral("xdg-email failed with exit status 3")} : QStringList{})
            << c.exitStatus;
    }
}

TEST(FakeMailComposer, RecordsDraftsAndRefusesLikeTheRealOne)
{
    FakeMailComposer mail;
    EXPECT_EQ(mail.openDraft({QStringLiteral("s"), {QStringLiteral("-x")}, {}}, {}), MailDraftStatus::InvalidRecipient);
    EXPECT_EQ(mail.openDraft({QStringLiteral("s"), {QStringLiteral("a@b.example")}, QStringLiteral("<br>")}, {}), MailDraftStatus::Opened);
    mail.setCanSendMail(false);
    EXPECT_EQ(mail.openDraft({QStringLiteral("t"), {QStringLiteral("a@b.example")}, {}}, {}), MailDraftStatus::NotAvailable);
    ASSERT_EQ(mail.drafts().size(), 1u);
    EXPECT_EQ(mail.drafts()[0].htmlBody, QStringLiteral("<br>"));
}

} // namespace
