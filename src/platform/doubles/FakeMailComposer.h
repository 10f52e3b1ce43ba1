#pragma once

#include "platform/MailComposer.h"

#include <vector>

// Records the drafts it was asked to open; refuses what the real one refuses.
class FakeMailComposer final : public MailComposer
{
public:
    [[nodiscard]] bool canSendMail() const override { return m_canSend; }
    MailDraftStatus openDraft(const MailDraft& draft) override;

    void setCanSendMail(bool canSend) { m_canSend = canSend; }
    [[nodiscard]] const std::vector<MailDraft>& drafts() const { return m_drafts; }

private:
    bool m_canSend = true;
    std::vector<MailDraft> m_drafts;
};
