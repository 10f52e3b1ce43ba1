#include "catalogue/Tickerish_Text.h"

// The strip is not built yet: opening it changes nothing.
void Tickerish_Text::openTicker() {}
