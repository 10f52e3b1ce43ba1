/*
 * Packs each kind of dialog into one form: a request to show and a delivery function taking button
 * label, name and password. The three factories wrap their typed handler in a lambda that drops or
 * converts what the handler does not take. An answer comes back through deliver(), which turns a
 * button index into its label and calls that lambda.
 */
#include "platform/Dialogs.h"

namespace {

std::optional<QString> given(const QString& field)
{
    return field.isEmpty() ? std::nullopt : std::optional<QString>(field);
}

} // namespace

PendingDialog::PendingDialog(DialogRequest request, Delivery delivery)
    : m_request(std::move(request)), m_delivery(std::move(delivery))
{
}

PendingDialog PendingDialog::confirm(const QString& title, const QString& message, const QString& button,
                                     DismissHandler onDismissed)
{
    // The braces fill DialogRequest by position, the three empty ones being the name and password
    // texts; reordering its QString members would silently misplace values.
    return PendingDialog(DialogRequest{DialogKind::Confirm, title, message, {button}, {}, {}, {}},
                         [onDismissed = std::move(onDismissed)](const QString&, const QString&, const QString&) {
                             // Calling an empty std::function throws, so a missing handler is
                             // skipped.
                             if (onDismissed)
                                 onDismissed();
                         });
}

PendingDialog PendingDialog::yesNo(const QString& title, const QString& message, const QString& first,
                                   const QString& second, LabelHandler onAnswer)
{
    return PendingDialog(DialogRequest{DialogKind::YesNo, title, message, {first, second}, {}, {}, {}},
                         [onAnswer = std::move(onAnswer)](const QString& button, const QString&, const QString&) {
                             if (onAnswer)
                                 onAnswer(button);
                         });
}

PendingDialog PendingDialog::credentials(const CredentialsRequest& request, CredentialsHandler onAnswer)
{
    return PendingDialog(DialogRequest{DialogKind::Credentials, request.title, request.message, request.buttons,
                                       request.namePlaceholder, request.nameValue, request.passwordPlaceholder},
                         [onAnswer = std::move(onAnswer)](const QString& button, const QString& name,
                                                          const QString& password) {
                             if (onAnswer)
                                 onAnswer(CredentialsAnswer{button, given(name), given(password)});
                         });
}

void PendingDialog::deliver(int index, const QString& name, const QString& password) const
{
    Q_ASSERT(hasButton(index));
    // With Q_ASSERT compiled out, an index such as 2 for two buttons ends here and no handler
    // runs.
    if (!hasButton(index))
        return;
    m_delivery(m_request.buttons.at(index), name, password);
}
