/*
 * Puts today's programme and the episode lookup on a fake HTTP client and one host object that
 * implements both of their host interfaces. A test sets the host's flags, triggers a request,
 * answers it by hand, and then compares the recorded steps, dialogs and downloads. The host does
 * no real work: beyond keeping a few flags it writes down what was asked. The episode state is
 * read from the lookup, which the programme is given as well.
 */
#pragma once

#include "app/Config.h"
#include "controls/FontSizes.h"
#include "controls/Label.h"
#include "controls/TodayControls.h"
#include "episodes/EpisodeLookup.h"
#include "episodes/TodayProgramme.h"
#include "platform/doubles/FakeHttpClient.h"
#include "support/FeedXml.h"
#include "support/ScreenModeNames.h"

#include <gtest/gtest.h>

#include <QStringList>

// The application as today's programme and the lookup see it: the shell's
// flags a test sets, and the steps they asked for, in order.
struct FakeEpisodesHost final : TodayProgrammeHost, EpisodeLookupHost
{
    // Has no button field, because showFailure() checks the button itself.
    struct Dialog
    {
        QString title;
        QString message;
    };
    struct AutoDownload
    {
        QString link;
        QString guid;
    };

    // The shell's state.
    bool busy = false;
    bool throbber = false;
    // Changed by the test alone; while it is set, beginRequest() refuses.
    bool downloading = false;
    bool connected = true;
    bool firstFeed = true;
    ScreenMode shownMode = ScreenMode::today;
    // The settings, the storage and the player.
    bool autoDownload = false;
    bool room = true;
    QStringList downloadedFiles;
    bool playerLocal = false;
    // What was asked for.
    QStringList steps;
    QList<Dialog> dialogs;
    QList<AutoDownload> autoDownloads;
    int lookupsEnded = 0;
    // The failures of download lookups, as told.
    QList<HttpFailureKind> unfetched;

    // A refusal leaves both flags as they were. Neither outcome is recorded in steps, unlike
    // endRequest().
    [[nodiscard]] bool beginRequest() override
    {
        if (busy || downloading)
            return false;
        busy = throbber = true;
        return true;
    }
    void endRequest() override
    {
        busy = throbber = false;
        steps << QStringLiteral("endRequest");
    }
    // Leaves the throbber alone, so the two flags can differ after this call, as they can after
    // hideThrobber().
    void setBusy(bool b) override { busy = b; }
    [[nodiscard]] bool isConnected() const override { return connected; }
    [[nodiscard]] bool firstLoad() const override { return firstFeed; }
    void clearFirstLoad() override { firstFeed = false; }
    [[nodiscard]] ScreenMode mode() const override { return shownMode; }
    void markTodayTab() override { steps << QStringLiteral("markTodayTab"); }
    // The step is recorded before the request is tried, so it shows up even when the answer is
    // false. shownMode is not changed here; a test that needs another mode sets it.
    [[nodiscard]] bool switchToToday() override
    {
        steps << QStringLiteral("switchToToday");
        return beginRequest();
    }
    void showTodayScreen() override { steps << QStringLiteral("showTodayScreen"); }
    void emptyChapterArray() override { steps << QStringLiteral("emptyChapterArray"); }
    [[nodiscard]] QString copyrightText() const override { return QStringLiteral("CORVANE Radio (c)"); }
    [[nodiscard]] bool autoDownloadOn() const override { return autoDownload; }
    [[nodiscard]] bool roomForDownload() const override { return room; }
    [[nodiscard]] bool hasDownloadedFile(const QString& guid) const override { return downloadedFiles.contains(guid); }
    void startAutoDownload(const QString& link, const QString& guid) override { autoDownloads.append({link, guid}); }
    void clearDownloadState() override { steps << QStringLiteral("clearDownloadState"); }
    // Gives a default Heard for every GUID, so no episode has a listening history here.
    [[nodiscard]] Heard heard(const QString&) const override { return {}; }
    // The callback is dropped, so nothing that should follow the button press happens in these
    // tests.
    void showFailure(const QString& title, const QString& message, const QString& button,
                     std::function<void()>) override
    {
        EXPECT_EQ(button, QStringLiteral("OK"));
        dialogs.append({title, message});
    }
    void setPlayerLocal(bool local) override { playerLocal = local; }
    void openPlayer() override { steps << QStringLiteral("openPlayer"); }
    void returnToToday() override { steps << QStringLiteral("returnToToday"); }
    void reloadDownloadedList() override { steps << QStringLiteral("reloadDownloadedList"); }
    void dropChosenEntry() override { steps << QStringLiteral("dropChosenEntry"); }
    void lookupEnded() override { ++lookupsEnded; }
    void rereadDownloads() override { steps << QStringLiteral("rereadDownloads"); }
    void hideThrobber() override
    {
        throbber = false;
        steps << QStringLiteral("hideThrobber");
    }
    void rereadGUIDs() override { steps << QStringLiteral("rereadGUIDs"); }
    void downloadNotFetched(HttpFailureKind kind) override { unfetched.append(kind); }
};

// Today's programme and the lookup on the fake HTTP client and the fake host,
// with the today screen's controls of their own.
class EpisodesFixture : public ::testing::Test
{
protected:
    FakeHttpClient http;
    Config config;
    FakeEpisodesHost host;
    TodayControls today;
    Label footer;
    FontSizes fonts;
    // Members are built in the order they are declared: the client, config, host and controls must
    // stand above the two objects that take them, and the lookup above the programme.
    EpisodeLookup lookup{http, config, host};
    TodayProgramme programme{http, config, today, footer, fonts, lookup, host};

    [[nodiscard]] const EpisodeState& episodes() const { return lookup.state(); }
    // Answers the request made last.
    void answerLast(const QByteArray& xml) { ASSERT_TRUE(http.answer(http.last().id, xml)); }
    // Today's feed requested and answered.
    void feedToday(const FeedItemSpec& item = {})
    {
        programme.requestToday();
        // Answers whatever request was made last, so it must directly follow requestToday(). A
        // failed ASSERT in answerLast() leaves only that helper; the test body goes on with the
        // failure recorded.
        answerLast(todayFeedXml(item));
    }
};
