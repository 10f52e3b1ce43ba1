#pragma once

#include "platform/Screen.h"

// A screen of a fixed, settable size; a phone's 1080 x 1920 by default.
class FakeScreen final : public Screen
{
public:
    [[nodiscard]] QSize resolution() const override { return m_size; }
    void setResolution(QSize size) { m_size = size; }

private:
    QSize m_size{1080, 1920};
};
