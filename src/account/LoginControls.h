#pragma once

#include "account/PromptedField.h"
#include "account/SecretField.h"
#include "controls/Button.h"

// The login panel's contents: the login name and the masked password with a
// check and a cross beside each, the dots of the stored password, the two
// busy indicators of a login request, the logout button and the notice that
// the login cannot be kept on this device.
class LoginControls : public QObject
{
    Q_OBJECT
    CORVANE_CONTROL(PromptedField, username);
    CORVANE_CONTROL(SecretField, password);
    CORVANE_CONTROL(Label, dd);
    CORVANE_CONTROL(Control, usercheck);
    CORVANE_CONTROL(Control, userx);
    CORVANE_CONTROL(Control, passcheck);
    CORVANE_CONTROL(Control, passx);
    CORVANE_CONTROL(Control, throbber1);
    CORVANE_CONTROL(Control, throbber2);
    CORVANE_CONTROL(Button, logoutbut);
    CORVANE_CONTROL(Label, keyringNotice);

public:
    explicit LoginControls(QObject* parent = nullptr) : QObject(parent)
    {
        for (Control* c : {m_usercheck, m_userx, m_passcheck, m_passx, m_throbber1, m_throbber2,
                           static_cast<Control*>(m_keyringNotice)})
            c->hide();
    }
    [[nodiscard]] QList<Control*> icons() const { return {m_usercheck, m_userx, m_passcheck, m_passx}; }
};
