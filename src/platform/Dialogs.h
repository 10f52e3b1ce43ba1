#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

enum class DialogKind {
    Confirm,     // one button; reports its dismissal
    YesNo,       // two buttons; reports the label chosen
    Credentials, // a login-name field (e-mail input), a password field and buttons
};

// What a dialog shows. The fields of the name and password only apply to Credentials.
struct DialogRequest
{
    DialogKind kind = DialogKind::Confirm;
    QString title;
    QString message;
    QStringList buttons; // labels in the order shown; the last one is the "dismiss" choice
    QString namePlaceholder;
    QString nameValue; // shown in the name field when the dialog opens
    QString passwordPlaceholder;
};

struct CredentialsRequest
{
    QString title;
    QString message;
    QString namePlaceholder;
    QString nameValue;
    QString passwordPlaceholder;
    QStringList buttons; // the first one accepts, the last one cancels
};

// The answer of a credentials dialog. A field left empty counts as missing.
struct CredentialsAnswer
{
    QString button;
    std::optional<QString> name;
    std::optional<QString> password; // handed to the handler only; no implementation keeps or logs it
};

// A posted dialog and the handler that waits for its answer. The implementations
// queue these; answering one turns the chosen button into the handler's call.
class PendingDialog
{
public:
    using DismissHandler = std::function<void()>;
    using LabelHandler = std::function<void(const QString& button)>;
    using CredentialsHandler = std::function<void(const CredentialsAnswer& answer)>;

    static PendingDialog confirm(const QString& title, const QString& message, const QString& button,
                                 DismissHandler onDismissed);
    static PendingDialog yesNo(const QString& title, const QString& message, const QString& first,
                               const QString& second, LabelHandler onAnswer);
    static PendingDialog credentials(const CredentialsRequest& request, CredentialsHandler onAnswer);

    [[nodiscard]] const DialogRequest& request() const { return m_request; }
    [[nodiscard]] bool hasButton(int index) const { return index >= 0 && index < m_request.buttons.size(); }

    // Runs the handler with the button at index (which must exist). name and
    // password only reach a credentials handler; empty ones arrive as missing.
    void deliver(int index, const QString& name, const QString& password) const;

private:
    using Delivery = std::function<void(const QString& button, const QString& name, const QString& password)>;
    PendingDialog(DialogRequest request, Delivery delivery);

    DialogRequest m_request;
    Delivery m_delivery;
};

// Native modal dialogs, shown one at a time in the order they were posted and
// answered by the user. Every handler runs exactly once, on the event thread,
// never inside the call that posted the dialog.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    void showConfirm(const QString& title, const QString& message, const QString& button,
                     PendingDialog::DismissHandler onDismissed)
    {
        post(PendingDialog::confirm(title, message, button, std::move(onDismissed)));
    }
    void showYesNo(const QString& title, const QString& message, const QString& first, const QString& second,
                   PendingDialog::LabelHandler onAnswer)
    {
        post(PendingDialog::yesNo(title, message, first, second, std::move(onAnswer)));
    }
    void showCredentials(const CredentialsRequest& request, PendingDialog::CredentialsHandler onAnswer)
    {
        post(PendingDialog::credentials(request, std::move(onAnswer)));
    }

    // The dialogs' colour scheme; the view that shows them reads it.
    virtual void setDarkTheme(bool dark) = 0;

protected:
    virtual void post(PendingDialog dialog) = 0;
};
