#include "app/CORVANE_Radio_a.h"

#include "app/SupportReport.h"
#include "platform/DeviceServices.h"
#include "platform/Dialogs.h"
#include "platform/MailComposer.h"
#include "platform/Platform.h"
#include "platform/Screen.h"

#include <QPointer>

SupportFacts CORVANE_Radio_a::supportFacts() const
{
    return {m_state.details.value_or(DeviceDetails{}), m_platform.screen.resolution(), getDriveSpace(), m_state.thisVersion};
}

void CORVANE_Radio_a::showServiceString()
{
    // Without device services nothing was read at start-up.
    if (!m_state.servicestring)
        return;
    m_platform.device.dialogs().showYesNo(QStringLiteral("Device details"), *m_state.servicestring,
                                          QStringLiteral("Send To Support"), QStringLiteral("Close"),
                                          [this](const QString& button) {
                                              if (button != QStringLiteral("Close"))
                                                  sendDetails();
                                          });
}

void CORVANE_Radio_a::sendDetails()
{
    // The screen and the free space as they are now; the rest as read at start-up.
    const SupportFacts facts = supportFacts();
    MailComposer& mail = m_platform.mail;
    // xdg-email may take the draft and only then find no mail program behind it.
    const auto byHand = [self = QPointer(this), facts] {
        if (self)
            self->offerDetailsByHand(facts);
    };
    if (mail.canSendMail()
        && mail.openDraft({kSupportMailSubject, {m_config.supportAddress}, supportMailBody(facts)}, byHand) == MailDraftStatus::Opened)
        return;
    offerDetailsByHand(facts);
}

void CORVANE_Radio_a::offerDetailsByHand(const SupportFacts& facts)
{
    // No mail program took the draft: the details still reach support, by hand.
    m_platform.device.copyToClipboard(serviceSummary(facts));
    showFailure(QStringLiteral("No Mail Program!"),
                QStringLiteral("No mail program could open the report. Your device details are on the clipboard: "
                               "paste them into a message to ")
                    + m_config.supportAddress + u'.');
}
