#pragma once

#include "platform/Dialogs.h"

#include <QObject>
#include <QStringList>

#include <deque>
#include <optional>

class Clock;

// The dialogs of the app as a model for the view that shows them.
//
// Dialogs wait in a queue and the view shows the current one: while `active`
// is true it shows a modal dialog of `kind` with `title`, `message` and one
// button per entry of `buttons`, in that order. A Credentials dialog also has a
// login-name field (e-mail input; placeholder `namePlaceholder`, initial text
// `nameValue`) and a password field (masked; placeholder `passwordPlaceholder`).
// `dark` selects the dark colour scheme.
//
// The view reports the user's choice with answer(index of the button, name
// field, password field); the name and password are ignored for the other
// kinds. Closing a dialog without a button (Escape, the back key, a tap
// outside) is dismiss(), which chooses the last button. After an answer
// `active` becomes false and the next dialog, if any, follows once the
// answer has been handled; the view must clear its password field when the
// dialog closes. All properties change together and notify `currentChanged`.
//
// The host hands the password to the answer's handler and keeps no copy; it
// never logs a field's value.
class DialogHost final : public QObject, public Dialogs
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY currentChanged)
    Q_PROPERTY(Kind kind READ kind NOTIFY currentChanged)
    Q_PROPERTY(QString title READ title NOTIFY currentChanged)
    Q_PROPERTY(QString message READ message NOTIFY currentChanged)
    Q_PROPERTY(QStringList buttons READ buttons NOTIFY currentChanged)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY currentChanged)
    Q_PROPERTY(QString nameValue READ nameValue NOTIFY currentChanged)
    Q_PROPERTY(QString passwordPlaceholder READ passwordPlaceholder NOTIFY currentChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)

public:
    enum class Kind { None, Confirm, YesNo, Credentials };
    Q_ENUM(Kind)

    explicit DialogHost(Clock& clock, QObject* parent = nullptr);
    ~DialogHost() override;

    [[nodiscard]] bool isActive() const { return m_current.has_value(); }
    [[nodiscard]] Kind kind() const;
    [[nodiscard]] QString title() const { return m_current ? m_current->request().title : QString(); }
    [[nodiscard]] QString message() const { return m_current ? m_current->request().message : QString(); }
    [[nodiscard]] QStringList buttons() const { return m_current ? m_current->request().buttons : QStringList(); }
    [[nodiscard]] QString namePlaceholder() const;
    [[nodiscard]] QString nameValue() const;
    [[nodiscard]] QString passwordPlaceholder() const;
    [[nodiscard]] bool isDark() const { return m_dark; }
    // Dialogs posted and not yet shown.
    [[nodiscard]] int queuedCount() const { return int(m_queue.size()); }

    void setDarkTheme(bool dark) override;

    // The user chose the button at buttonIndex. false (and nothing happens)
    // when no dialog is shown or the index names no button.
    Q_INVOKABLE bool answer(int buttonIndex, const QString& name = {}, const QString& password = {});
    // The user closed the dialog without choosing: the last button.
    Q_INVOKABLE bool dismiss();

Q_SIGNALS:
    void currentChanged();
    void darkChanged();

protected:
    void post(PendingDialog dialog) override;

private:
    void showNext();

    Clock& m_clock;
    std::optional<PendingDialog> m_current;
    std::deque<PendingDialog> m_queue;
    bool m_answering = false; // an answer's handler is still to run: the next dialog waits for it
    bool m_dark = false;
};
