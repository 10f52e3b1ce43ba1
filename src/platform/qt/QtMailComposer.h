#pragma once

#include "platform/MailComposer.h"

class HelperPrograms;

#include <functional>

// Opens the draft with xdg-email, which hands it to the desktop's mail program
// as a mailto: address. A mailto: address carries text only, so the HTML body
// becomes plain text: line breaks and ends of blocks become new lines, the
// other tags are dropped and entities are decoded. Whether the user then sends
// the message is not known.
class QtMailComposer final : public MailComposer
{
public:
    // Starts program with arguments without a shell and without waiting; runs
    // onFailed when it later exits with a failure status (3: no mail program).
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments, Failed onFailed)>;

    // xdg-email from PATH, run by helpers.
    explicit QtMailComposer(HelperPrograms& helpers);
    // program empty: no mail program.
    QtMailComposer(QString program, Launcher launch);

    [[nodiscard]] bool canSendMail() const override { return !m_program.isEmpty(); }
    MailDraftStatus openDraft(const MailDraft& draft, Failed onFailed) override;

private:
    QString m_program;
    Launcher m_launch;
};
