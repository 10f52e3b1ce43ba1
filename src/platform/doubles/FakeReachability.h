#pragma once

#include "platform/Reachability.h"

// Reachability for tests: the test sets the answer and raises the events.
class FakeReachability final : public Reachability
{
public:
    [[nodiscard]] bool isReachable() const override { return m_reachable; }
    void setChangedHandler(ChangeHandler handler) override { m_onChanged = std::move(handler); }

    // Sets the answer and raises a change event when it differs.
    void setReachable(bool reachable);
    // Raises a change event with the answer unchanged (a switch between networks).
    void raiseChange();

private:
    bool m_reachable = true;
    ChangeHandler m_onChanged;
};
