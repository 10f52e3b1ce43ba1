#pragma once

#include "controls/Control.h"

// The login panel's password field. Its value never goes to the view: an
// item that held it would hand it to any screen reader, in its text and in
// the events of every change. The view learns only the value's length, to
// show as many dots, and the prompt; it gives the user's typing back with
// edit(). While it holds no value it shows the prompt instead.
class SecretField : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(QString, prompt, setPrompt);
    Q_PROPERTY(int length READ length NOTIFY lengthChanged)

public:
    using Control::Control;
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] int length() const { return int(m_text.size()); }
    // A value from the logic: the view drops what was typed there and shows the dots of this one.
    void setText(const QString& text)
    {
        hold(text);
        Q_EMIT replaced();
    }
    // What the user has typed in the view, which keeps showing it.
    void edit(const QString& text) { hold(text); }
    // Empties the field and shows the prompt instead.
    void ask(const QString& prompt)
    {
        setText(QString());
        setPrompt(prompt);
    }
    Q_SIGNAL void lengthChanged();
    Q_SIGNAL void replaced();

private:
    void hold(const QString& text)
    {
        const bool resized = text.size() != m_text.size();
        m_text = text;
        if (resized)
            Q_EMIT lengthChanged();
    }

    QString m_text;
};
