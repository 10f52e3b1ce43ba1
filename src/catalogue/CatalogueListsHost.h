#pragma once

#include "catalogue/ScreenMode.h"
#include "player/Heard.h"

#include <QHash>

#include <QString>

class TabButton;
class XmlNode;

// What the catalogue lists use of the application: the shell's tab switch,
// busy flag, screen mode and connection state, the lookup of a row's episode, the download
// test's database and files, and the loads of the two other screens.
class CatalogueListsHost
{
public:
    virtual ~CatalogueListsHost() = default;
    // The tab-switch pattern for a feed's tab; false when the tab may not switch now.
    [[nodiscard]] virtual bool switchFeedTab(ScreenMode mode, TabButton* tab) = 0;
    // This tab selected, the others not.
    virtual void markListTab(TabButton* tab) = 0;
    // The screen mode shown (`mode`), and a new one.
    [[nodiscard]] virtual ScreenMode mode() const = 0;
    virtual void setMode(ScreenMode mode) = 0;
    virtual void setBusy(bool busy) = 0;
    [[nodiscard]] virtual bool isConnected() const = 0;
    // The lookup of a row's episode, to play it or to download it.
    virtual void playEpisode(const XmlNode& item) = 0;
    virtual void downloadEpisode(const XmlNode& item) = 0;
    // The downloaded episodes' GUIDs read afresh from the database.
    virtual void readDownloadedGuids() = 0;
    // The download test: the GUID among those the database read last, and its file in the storage directory.
    [[nodiscard]] virtual bool isStoredDownload(const QString& guid) const = 0;
    [[nodiscard]] virtual bool hasDownloadedFile(const QString& guid) const = 0;
    // The tabs of the today screen and of the downloaded list.
    virtual void loadTodayScreen() = 0;
    virtual void loadDownloadedList() = 0;
    // What was heard of each episode with something kept, by GUID.
    [[nodiscard]] virtual QHash<QString, Heard> heardAll() const = 0;
};
