/*
 * Raises the maximized and minimized events; without a handler they do nothing.
 */
#include "platform/doubles/FakeDeviceServices.h"

void FakeDeviceServices::maximize()
{
    if (m_onMaximized)
        m_onMaximized();
}

void FakeDeviceServices::minimize()
{
    if (m_onMinimized)
        m_onMinimized();
}
