/*
 * Records a draft only if mail is available and every recipient passes isPlainMailAddress; an
 * empty recipient list passes too, since all_of is true for an empty range.
 */
#include "platform/doubles/FakeMailComposer.h"

#include <algorithm>

MailDraftStatus FakeMailComposer::openDraft(const MailDraft& draft)
{
    if (!m_canSend)
        return MailDraftStatus::NotAvailable;
    if (!std::all_of(draft.recipients.begin(), draft.recipients.end(), isPlainMailAddress))
        return MailDraftStatus::InvalidRecipient;
    m_drafts.push_back(draft);
    return MailDraftStatus::Opened;
}
