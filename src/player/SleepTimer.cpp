#include "player/SleepTimer.h"

// The sleep view is not built yet: a press changes nothing.
void SleepTimer::shiftSleepView() {}
