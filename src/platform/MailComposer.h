#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct MailDraft
{
    QString subject;
    QStringList recipients; // plain addresses, "name@example.org"
    QString htmlBody;
};

enum class MailDraftStatus {
    Opened,           // handed on; whether it is sent is not known
    NotAvailable,     // no mail program on this device
    InvalidRecipient, // a recipient is not a plain address; nothing was opened
    LaunchFailed,
};

// Opens a new message in the user's mail program for the user to complete and send.
class MailComposer
{
public:
    virtual ~MailComposer() = default;
    // Runs later when a draft handed on turns out to reach no mail program.
    using Failed = std::function<void()>;

    [[nodiscard]] virtual bool canSendMail() const = 0;
    virtual MailDraftStatus openDraft(const MailDraft& draft, Failed onFailed) = 0;
};

// A plain address, one a mail program cannot take for an option or for a
// mailto: address with extra fields: letters, digits and ._+- before the '@',
// dot-separated labels of letters, digits and '-' after it, no leading '-'.
[[nodiscard]] bool isPlainMailAddress(const QString& address);
