#pragma once

#include "controls/Control.h"

// A field of the login panel: the value it holds and, while it holds none,
// the prompt it shows in its place. A prompt is never a value, so a panel
// that shows only its prompts has nothing to send.
class PromptedField : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(QString, text, setText);
    CORVANE_PROPERTY(QString, prompt, setPrompt);

public:
    using Control::Control;
    // Empties the field and shows the prompt instead.
    void ask(const QString& prompt)
    {
        setText(QString());
        setPrompt(prompt);
    }
};
