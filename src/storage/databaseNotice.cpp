#include "storage/Downloads.h"

#include "storage/datamanager.h"

void Downloads::reportReplacedDatabase()
{
    // The damaged file is kept beside the new one; the run that replaced it is
    // the only one that knows, so the user hears of it once.
    if (m_db.openStatus() != DatabaseOpenStatus::ReplacedCorrupt)
        return;
    showFailure(QStringLiteral("Downloads List Reset!"),
                QStringLiteral("Your list of downloaded podcasts could not be read, so a new one has been made from the "
                               "podcasts on this device, and your settings are back to their defaults.  "));
}
