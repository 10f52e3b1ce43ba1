#pragma once

#include "controls/Control.h"

#include <functional>

// A tab of the tab bar, marked while its screen or panel is in view; the look follows the mark.
class TabButton : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(bool, selected, setSelected) = false;
    CORVANE_PROPERTY(QString, myprompt, setMyprompt);
    CORVANE_PROPERTY(int, PromptFont, setPromptFont) = 0;
    // "text" tabs show their caption; "picture" tabs show a programme picture.
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)

public:
    TabButton(QString kind, QString icon, QString prompt, QObject* parent)
        : Control(parent), m_kind(std::move(kind)), m_icon(std::move(icon))
    {
        setMyprompt(prompt);
    }
    [[nodiscard]] QString kind() const { return m_kind; }
    [[nodiscard]] QString icon() const { return m_icon; }
    // What a press of the tab does.
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    Q_INVOKABLE void activate()
    {
        if (m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
    QString m_kind;
    QString m_icon;
};
