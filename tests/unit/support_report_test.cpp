/*
 * Checks the device details offered to support in three places: the dialog, the mail draft and the
 * clipboard. The dialog shows the figures read at start, while the draft takes the disk space anew
 * when it is made. If there is no mail program, or it fails after taking the draft, the details go
 * to the clipboard and a second dialog gives the support address. Two tests stand apart from the
 * main fixture, one calling supportMailBody() directly and one running without device services.
 */
#include "support/AppFixture.h"

#include "app/SupportReport.h"

namespace {

// Sets known figures in the fakes and starts the app last, because the dialog text is built from
// what start-up reads.
class SupportReportTest : public AppFixture
{
protected:
    void SetUp() override
    {
        DeviceDetails details = fakes.device.details();
        details.osVersion = QStringLiteral("Debian 12");
        // Given in capitals, and the device name below in mixed case, because the report is
        // expected to show both with just the first letter raised. Model and OS version come out
        // unchanged.
        details.manufacturer = QStringLiteral("LENOVO");
        details.model = QStringLiteral("ThinkPad X1");
        details.deviceName = QStringLiteral("dEsK-7");
        fakes.device.setDetails(details);
        fakes.screen.setResolution(QSize(405, 720));
        fakes.storage.setFreeBytes(1'572'864); // 1.5 MB: rounds up to 2
        start();
    }
    // Opens the details dialog and presses the named button. A failed ASSERT in here leaves only
    // this helper, so the calling test still runs on to its own checks.
    void pressLogo(const char* answer)
    {
        app->showServiceString();
        ASSERT_NE(fakes.device.dialogs().current(), nullptr);
        ASSERT_TRUE(fakes.device.dialogs().answer(QString::fromLatin1(answer)));
    }
};

TEST_F(SupportReportTest, TheDialogShowsTheSevenLinesReadAtStart)
{
    fakes.storage.setFreeBytes(500LL * 1024 * 1024); // later changes do not reach the dialog
    app->showServiceString();
    const auto* dialog = fakes.device.dialogs().current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title, QStringLiteral("Device details"));
    EXPECT_EQ(dialog->buttons, (QStringList{QStringLiteral("Send To Support"), QStringLiteral("Close")}));
    // 2mb comes from the 1.5 MB in SetUp(), not from the 500 MB set above.
    EXPECT_EQ(dialog->message, QStringLiteral("Screen size: 405 x 720\nAndroid OS version: Debian 12\nManufacturer: Lenovo\n"
                                              "Device model: ThinkPad X1\nKernal: Desk-7\nDisk space free: 2mb\n"
                                              "CORVANE Radio Version: ") + QStringLiteral(CORVANE_VERSION) + u'\n');
    ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("Close")));
    EXPECT_TRUE(fakes.mail.drafts().empty()) << "Close sends nothing";
}

TEST_F(SupportReportTest, SendToSupportOpensTheDraftWithTheFiguresOfThatMoment)
{
    fakes.storage.setFreeBytes(1'048'575); // just under 1 MB: rounds to 1
    pressLogo("Send To Support");
    ASSERT_EQ(fakes.mail.drafts().size(), 1u);
    const MailDraft& draft = fakes.mail.drafts().front();
    EXPECT_EQ(draft.subject, QStringLiteral("CORVANE Radio Mobile - Error Report"));
    EXPECT_EQ(draft.recipients, QStringList{Config{}.supportAddress});
    // The 1mb here shows that the disk space was read again: the figure from start-up would have
    // given 2mb.
    EXPECT_EQ(draft.htmlBody,
              QStringLiteral("<h6><i>*Please enter your information below. Your device details shown below must be included "
                             "with this email to better allow Member Services to troubleshoot your problem *</i></h6><br><br>"
                             "<b>My name is:</b><br><br><br><br><b>Nature of my problem:</b><br><br><br><br><br><b>My device "
                             "details:</b><br><br><b>Screen size: </b>405 x 720<br><b>Android OS version: </b>Debian 12<br>"
                             "<b>Manufacturer: </b>Lenovo<br><b>Device model: </b>ThinkPad X1<br><b>Kernal: </b>Desk-7<br>"
                             "<b>Disk space free: </b>1mb<br><b>CORVANE Radio Version: </b>")
                  + QStringLiteral(CORVANE_VERSION) + QStringLiteral("<br>"));
    // The one dialog counted is the details dialog that pressLogo() opened.
    EXPECT_EQ(fakes.device.dialogs().posted().size(), 1u) << "nothing is said after the draft opens";
}

TEST_F(SupportReportTest, WithoutAMailProgramTheDetailsGoToTheClipboardAndTheUserIsTold)
{
    fakes.mail.setCanSendMail(false);
    pressLogo("Send To Support");
    EXPECT_TRUE(fakes.mail.drafts().empty());
    EXPECT_TRUE(fakes.device.clipboard().startsWith(QStringLiteral("Screen size: 405 x 720\n")));
    // pressLogo() has already answered the details dialog, so the current one must be the new
    // notice.
    ASSERT_NE(fakes.device.dialogs().current(), nullptr);
    EXPECT_EQ(fakes.device.dialogs().current()->title, QStringLiteral("No Mail Program!"));
    EXPECT_TRUE(fakes.device.dialogs().current()->message.contains(Config{}.supportAddress));
}

TEST_F(SupportReportTest, WhenTheMailProgramFailsAfterTakingTheDraftTheDetailsGoToTheClipboard)
{
    pressLogo("Send To Support");
    ASSERT_EQ(fakes.mail.drafts().size(), 1u);
    // While the draft counts as taken, the clipboard stays untouched. It is filled only once the
    // failure is reported below.
    EXPECT_TRUE(fakes.device.clipboard().isEmpty());
    fakes.mail.failLastDraft();
    EXPECT_EQ(fakes.device.clipboard(), QStringLiteral("Screen size: 405 x 720\nAndroid OS version: Debian 12\nManufacturer: Lenovo\n"
                                                       "Device model: ThinkPad X1\nKernal: Desk-7\nDisk space free: 2mb\n"
                                                       "CORVANE Radio Version: ") + QStringLiteral(CORVANE_VERSION) + u'\n');
    ASSERT_NE(fakes.device.dialogs().current(), nullptr);
    EXPECT_EQ(fakes.device.dialogs().current()->title, QStringLiteral("No Mail Program!"));
    EXPECT_TRUE(fakes.device.dialogs().current()->message.contains(Config{}.supportAddress));
}

TEST(SupportReport, DeviceDetailsCannotTurnIntoMarkupOfTheDraft)
{
    SupportFacts facts;
    // The draft body is HTML, so angle brackets in a device string must come out as entities, or a
    // mail program would read them as a tag.
    facts.details.model = QStringLiteral("<img src=x>");
    EXPECT_TRUE(supportMailBody(facts).contains(QStringLiteral("&lt;img src=x&gt;")));
}

// Kept apart from SupportReportTest, whose SetUp() starts the app at once. Here the device
// services must be switched off before start().
class SupportReportWithoutDeviceServices : public AppFixture
{
};

TEST_F(SupportReportWithoutDeviceServices, TheLogoDoesNothing)
{
    fakes.device.setAvailable(false);
    start();
    app->showServiceString();
    EXPECT_EQ(fakes.device.dialogs().current(), nullptr);
}

} // namespace
