/*
 * Checks each draft as a mail program would, records the accepted ones and keeps the latest
 * failure callback for the test to trigger.
 */
#include "platform/doubles/FakeMailComposer.h"

#include <algorithm>
#include <utility>

MailDraftStatus FakeMailComposer::openDraft(const MailDraft& draft, Failed onFailed)
{
    if (!m_canSend)
        return MailDraftStatus::NotAvailable;
    if (!std::all_of(draft.recipients.begin(), draft.recipients.end(), isPlainMailAddress))
        return MailDraftStatus::InvalidRecipient;
    m_drafts.push_back(draft);
    m_lastFailed = std::move(onFailed);
    return MailDraftStatus::Opened;
}

void FakeMailComposer::failLastDraft()
{
    // Emptying the member first makes a second call do nothing.
    if (const Failed failed = std::exchange(m_lastFailed, {}))
        failed();
}
