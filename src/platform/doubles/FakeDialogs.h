#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <optional>
#include <vector>

// Dialogs for tests: records every dialog posted; the test plays the user and
// answers the oldest open one. The answer's handler runs inside answer(),
// which stands for the event of the user's choice.
class FakeDialogs final : public Dialogs
{
public:
    void setDarkTheme(bool dark) override { m_dark = dark; }
    [[nodiscard]] bool isDark() const { return m_dark; }

    // Every dialog posted so far, answered or not, oldest first.
    [[nodiscard]] const std::vector<DialogRequest>& posted() const { return m_posted; }
    [[nodiscard]] int openCount() const { return int(m_open.size()); }
    // The oldest dialog not yet answered: the one the user sees.
    [[nodiscard]] const DialogRequest* current() const;

    // Chooses the button with this label in the current dialog. false (and
    // nothing happens) when no dialog is open or none of its buttons has the label.
    bool answer(const QString& button, const QString& name = {}, const QString& password = {});

protected:
    void post(PendingDialog dialog) override;

private:
    bool m_dark = false;
    std::vector<DialogRequest> m_posted;
    std::deque<PendingDialog> m_open;
};
