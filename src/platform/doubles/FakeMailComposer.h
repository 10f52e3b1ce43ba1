#pragma once

#include "platform/MailComposer.h"

#include <vector>

// Records the drafts it was asked to open; refuses what the real one refuses.
class FakeMailComposer final : public MailComposer
{
public:
    [[nodiscard]] bool canSendMail() const override { return m_canSend; }
    MailDraftStatus openDraft(const MailDraft& draft, Failed onFailed) override;
    // The mail program behind the last draft opened fails, as xdg-email's exit status 3 tells.
    void failLastDraft();

    void setCanSendMail(bool canSend) { m_canSend = canSend; }
    [[nodiscard]] const std::vector<MailDraft>& drafts() const { return m_drafts; }

private:
    bool m_canSend = true;
    std::vector<MailDraft> m_drafts;
    Failed m_lastFailed;
};
