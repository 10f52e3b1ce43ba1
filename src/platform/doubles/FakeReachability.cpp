/*
 * Stores the new answer before running the handler, so a handler that asks again gets the new
 * value.
 */
#include "platform/doubles/FakeReachability.h"

void FakeReachability::setReachable(bool reachable)
{
    if (reachable == m_reachable)
        return;
    m_reachable = reachable;
    raiseChange();
}

void FakeReachability::raiseChange()
{
    if (m_onChanged)
        m_onChanged();
}
