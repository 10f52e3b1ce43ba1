#pragma once

#include "platform/Screen.h"

// The window's size as the composition root reports it, or the primary
// screen's while no window size is known.
class QtScreen final : public Screen
{
public:
    [[nodiscard]] QSize resolution() const override;
    // An empty size falls back to the primary screen again.
    void setWindowSize(QSize size) { m_windowSize = size; }

private:
    QSize m_windowSize;
};
