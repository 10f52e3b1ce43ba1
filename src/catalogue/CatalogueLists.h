#pragma once

#include "catalogue/CatalogueItem.h"
#include "catalogue/ScreenTable.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <array>

struct Config;
class CatalogueControls;
class CatalogueListsHost;
class HttpClient;
enum class HttpFailureKind;
class NoticeControl;
class Screen;
class ShellControls;
class XmlNode;

// The three catalogue lists: the daily list, the "Fireside" list and the
// archive, each fetched once from its feed and held for the run, with the
// row chosen last in each and their download marks; what each says when its
// feed could not be had; the count of the rows' pictures that hides the busy
// indicator; and the table of the screens the tabs choose.
class CatalogueLists
{
public:
    CatalogueLists(HttpClient& http, const Screen& screen, const Config& config, CatalogueControls& controls,
                   ShellControls& shell, CatalogueListsHost& host);

    [[nodiscard]] const ScreenTable& screens() const { return m_screens; }
    [[nodiscard]] const QList<CatalogueItem>& items(HeldList list) const { return held(list).items; }
    // The icon count: the rows' reports since the last reset, and how many are awaited.
    [[nodiscard]] int hold() const { return m_hold; }
    [[nodiscard]] int mastercount() const { return m_mastercount; }

    // A list's tab: the list held is shown again with its marks worked out
    // afresh; a list that holds nothing is fetched.
    void load(HeldList list);
    // The answer to a list's request becomes the list held.
    void listHandler(HeldList list, const XmlNode& answer);
    // The notice's retry: the list shown, fetched again.
    void retryList();
    // The buttons of a row of the list shown; index is the row's place in it.
    void playListItem(int index);
    void downloadListItem(int index);
    // The lookup of the row chosen last in the list shown found nothing to play: the row leaves the list.
    void removeChosenRow();
    // A row's lookup has ended, whatever its end: no row waits any more.
    void clearChosenRow();
    // The screen's height or what was heard changed: every held list's rows are made afresh;
    // the view redraws only the rows that differ.
    void refreshRows();

    // A list load expects this many rows to report their picture.
    void resetRowCount(int rows);
    // A row's picture is there; the last one awaited hides the busy indicator.
    void setOneReady();

private:
    struct Held
    {
        ScreenMode mode;
        TabButton* tab = nullptr;
        ListControl* control = nullptr;
        NoticeControl* notice = nullptr;
        QString failedHeading;
        QUrl feed;
        // The marks use the downloads as they are now: the GUIDs are read
        // afresh first, and a list shown again also asks for each file.
        bool freshMarks = false;
        QList<CatalogueItem> items;
        int lastSelectedIndex = 0;
    };

    [[nodiscard]] Held& held(HeldList list) { return m_held.at(std::size_t(list)); }
    [[nodiscard]] const Held& held(HeldList list) const { return m_held.at(std::size_t(list)); }
    // The list shown; null when a screen without one is shown.
    [[nodiscard]] Held* shownList();
    // The list shown, when index names one of its rows; null otherwise.
    [[nodiscard]] Held* shownRowList(int index);
    void markDownloads(Held& list, bool fileTest);
    void showRows(const Held& list);
    // The feed could not be had, or is not an RSS channel.
    void listFailed(Held& list, HttpFailureKind kind);
    void selectRow(Held& list, int index);
    // A request has ended: the tabs work again and the busy indicator goes.
    void endRequest();

    HttpClient& m_http;
    const Screen& m_screen;
    CatalogueControls& m_controls;
    ShellControls& m_shell;
    CatalogueListsHost& m_host;
    const bool m_demoPublisher;
    std::array<Held, 3> m_held;
    ScreenTable m_screens;
    int m_hold = 0;
    int m_mastercount = 0;
};
