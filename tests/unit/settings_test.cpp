/*
 * Checks that a setting agrees in the places where it lives: the value in memory, the controls on
 * the screen, and the row in the database file. SettingsTest builds AppSettings on a real database
 * with a fake host and fake dialogs, and the test changes settings and answers the questions as
 * the user would. SettingsWiringTest repeats the main paths through the whole application. What
 * was saved is read back over a separate connection, so a change that stayed in memory does not
 * pass as stored. Stored texts have to be in place before start(), which does the first read.
 */
#include "support/AppFixture.h"
#include "support/RefusingDatabase.h"
#include "support/TempAppStorage.h"

#include "controls/Announcer.h"
#include "controls/BarControl.h"
#include "controls/SettingsControls.h"
#include "events/EventNames.h"
#include "platform/doubles/FakeDeviceServices.h"
#include "storage/AppSettings.h"
#include "storage/datamanager.h"

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The four columns as raw texts. The tests fill it by position, with the refresh rate first,
// whereas SettingsValue has the refresh rate last.
struct StoredRow
{
    QString refreshrate;
    QString autodownload;
    QString deleteplayed;
    QString enablespeed;
    bool operator==(const StoredRow&) const = default;
};

// GoogleTest finds this by its name and argument type, and prints a failed comparison as
// "daily,no,yes,no" instead of raw bytes.
void PrintTo(const StoredRow& r, std::ostream* os)
{
    const QString row = QStringList{r.refreshrate, r.autodownload, r.deleteplayed, r.enablespeed}.join(u',');
    *os << row.toStdString();
}

// The row as a fresh connection reads it from the file.
StoredRow storedIn(AppStorage& storage)
{
    // A connection of its own, closed again on return, sees what reached the file and not the
    // fields of the object under test.
    datamanager db(storage, &QtSqlDatabase::open);
    db.readSettings();
    return {db.refreshrate, db.autodownload, db.deleteplayed, db.enablespeed};
}

// Writes the row's texts behind the app's back, as another version of the app could.
void storeRow(AppStorage& storage, const std::function<void(datamanager&)>& change)
{
    datamanager db(storage, &QtSqlDatabase::open);
    // updateSettings() saves the object's fields, so they are loaded first. Without this read, a
    // change to one field would not keep the other three texts of the row.
    db.readSettings();
    change(db);
    db.updateSettings();
}

void storeSpeed(AppStorage& storage, const QString& value)
{
    storeRow(storage, [&](datamanager& db) { db.enablespeed = value; });
}

// The application as the settings see it: the refresh view, the speed
// button and the player's path are plain fields; soft resets are counted.
class FakeAppSettingsHost final : public AppSettingsHost
{
public:
    // Starts hidden, so that seeing it visible later proves that showRefreshView() opened it.
    FakeAppSettingsHost() { refreshView.hide(); }
    [[nodiscard]] Control& refreshview() override { return refreshView; }
    [[nodiscard]] BarControl& speedlabel() override { return speedLabel; }
    [[nodiscard]] Announcer& announcer() override { return announcements; }
    void setSimpleplayer(bool simple) override { simpleplayer = simple; }
    // The tests tell a save from an action that saved nothing by these two fields: the flag shows
    // that the panel was closed, and the counter shows how often.
    void resetPlayerSoft() override
    {
        playerOpen = false;
        ++softResets;
    }

    Control refreshView;
    BarControl speedLabel;
    Announcer announcements;
    // The two starting values match a first run: speed control is off, so the simple path is in
    // use and no panel is open.
    bool simpleplayer = true;
    bool playerOpen = false;
    int softResets = 0;
};

// The settings on a real database in a temporary storage directory, with the
// fake host and dialogs; the test plays the user.
class SettingsTest : public ::testing::Test
{
protected:
    // A fresh database object and settings over the storage, read as start-up reads them.
    void start(const DatabaseOpener& open = &QtSqlDatabase::open)
    {
        // The old settings were built on the old database object and go first. Assigning the new
        // objects straight away would destroy the old database while those settings still exist.
        settings.reset();
        db.reset();
        db = std::make_unique<datamanager>(storage, open);
        settings = std::make_unique<AppSettings>(*db, controls, device, host);
        // Registered before the read below, because loadSettings() runs from the event of that
        // read. Added later, it would miss the stored row.
        db->addEventListener(Events::settingsRead, settings.get(), &AppSettings::loadSettings);
        db->readSettings();
    }
    [[nodiscard]] StoredRow stored() { return storedIn(storage); }
    [[nodiscard]] FakeDialogs& dialogs() { return device.dialogs(); }
    // Speed control shows in four places that have to move together: the button and its width
    // follow the setting, while the simple player and the attention icon are its opposite.
    void expectSpeedShown(bool shown)
    {
        EXPECT_EQ(host.speedLabel.visible(), shown);
        EXPECT_EQ(host.simpleplayer, !shown) << "the player's path follows the setting";
        EXPECT_EQ(controls.speedhelpurgent()->visible(), !shown) << "the attention icon";
        // A third of the menu bar, or nothing of it.
        EXPECT_DOUBLE_EQ(host.speedLabel.fraction(), shown ? 1.0 / 3 : 0.0);
    }

    TempAppStorage storage;
    FakeDeviceServices device;
    SettingsControls controls;
    FakeAppSettingsHost host;
    // Declared before the settings, so it is destroyed after them, in the same order that start()
    // uses.
    std::unique_ptr<datamanager> db;
    std::unique_ptr<AppSettings> settings;
};

TEST_F(SettingsTest, FirstRunShowsTheDefaults)
{
    start();
    // In order: auto download, delete played, speed control, refresh rate.
    EXPECT_EQ(settings->value(), (SettingsValue{false, true, false, RefreshRate::daily}));
    EXPECT_FALSE(controls.adToggle()->on());
    EXPECT_TRUE(controls.dpToggle()->on());
    EXPECT_FALSE(controls.spToggle()->on());
    EXPECT_EQ(controls.refreshMode()->text(), QStringLiteral("Daily >"));
    expectSpeedShown(false);
    EXPECT_EQ(stored(), (StoredRow{u"daily"_s, u"no"_s, u"yes"_s, u"no"_s}));
}

TEST_F(SettingsTest, SwitchingSpeedOnAsksFirstAndSavesTheAnswer)
{
    struct Case
    {
        const char* button;
        bool on;
        const char* saved;
    };
    // Both rounds begin with a stored "no" and fresh settings, so the second does not depend on
    // the answer given in the first.
    for (const Case c : {Case{"ENABLE", true, "yes"}, Case{"CANCEL", false, "no"}}) {
        storeSpeed(storage, u"no"_s);
        start();
        // The host is shared by both rounds and keeps counting, so the checks below compare with
        // the count taken here.
        const int resets = host.softResets;
        settings->updateSettingsUrgent(true);
        ASSERT_NE(dialogs().current(), nullptr) << c.button;
        EXPECT_EQ(dialogs().current()->kind, DialogKind::YesNo);
        EXPECT_EQ(dialogs().current()->buttons, (QStringList{u"ENABLE"_s, u"CANCEL"_s}));
        EXPECT_EQ(stored().enablespeed, u"no"_s) << "nothing is saved before the answer";
        // While the question is open the switch runs ahead of the rest: it is on, but the value
        // and the stored text still say off.
        EXPECT_TRUE(controls.spToggle()->on()) << "the switch shows the choice while it is asked";
        EXPECT_FALSE(settings->value().speedControl) << "the value is as stored until the answer";
        EXPECT_EQ(host.softResets, resets);

        // CANCEL is a save as well: it writes "no", puts the switch back to off and resets the
        // player once, just as ENABLE does with "yes".
        ASSERT_TRUE(dialogs().answer(QString::fromLatin1(c.button)));
        EXPECT_EQ(stored().enablespeed, QString::fromLatin1(c.saved)) << c.button;
        EXPECT_EQ(settings->value().speedControl, c.on) << c.button;
        EXPECT_EQ(controls.spToggle()->on(), c.on) << c.button;
        EXPECT_EQ(host.softResets, resets + 1) << "either answer saves: " << c.button;
        expectSpeedShown(c.on);

        // Once "no" is stored again, the next switch-on asks again.
        if (c.on)
            settings->updateSettingsUrgent(false);
        // After ENABLE the speed was switched off again above, without a question; after CANCEL
        // "no" is already stored. Either way this is a fresh switch-on.
        settings->updateSettingsUrgent(true);
        EXPECT_EQ(dialogs().openCount(), 1) << c.button;
        // Closes the question, so that the next round does not begin with a dialog left open.
        ASSERT_TRUE(dialogs().answer(u"CANCEL"_s));
    }
}

TEST_F(SettingsTest, SwitchingSpeedOffSavesNoWithoutAQuestion)
{
    storeSpeed(storage, u"yes"_s);
    start();
    expectSpeedShown(true);
    settings->updateSettingsUrgent(false);
    EXPECT_EQ(dialogs().openCount(), 0);
    EXPECT_EQ(stored().enablespeed, u"no"_s);
    EXPECT_FALSE(settings->value().speedControl);
    expectSpeedShown(false);
}

TEST_F(SettingsTest, EveryChangeIsStoredAndClosesThePlayerPanel)
{
    // Starting from daily, no, yes and a stored speed of yes, these changes turn each of the four
    // columns around, so the final row shows that a later save kept the earlier ones.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"auto download", [this] { settings->setAutoDownload(true); }},
        {"delete played", [this] { settings->setDeletePlayed(false); }},
        {"speed off", [this] { settings->updateSettingsUrgent(false); }},
        {"weekly", [this] { settings->chooseRefreshRate(RefreshRate::weekly); }},
    };
    storeSpeed(storage, u"yes"_s);
    start();
    for (const auto& [name, change] : changes) {
        // Opened again for each change, since the one before has closed it.
        host.playerOpen = true;
        change();
        EXPECT_FALSE(host.playerOpen) << name;
    }
    EXPECT_EQ(stored(), (StoredRow{u"weekly"_s, u"yes"_s, u"no"_s, u"no"_s}));
    EXPECT_EQ(settings->value(), (SettingsValue{true, false, false, RefreshRate::weekly}));
    EXPECT_TRUE(controls.adToggle()->on());
    EXPECT_FALSE(controls.dpToggle()->on());
    EXPECT_EQ(controls.refreshMode()->text(), u"Weekly >"_s);
}

TEST_F(SettingsTest, RefreshViewChoicesStoreTheRateAndClose)
{
    start();
    // Weekly comes first because the first run stores daily; in this order both choices are real
    // changes.
    for (const RefreshRate rate : {RefreshRate::weekly, RefreshRate::daily}) {
        const bool weekly = rate == RefreshRate::weekly;
        settings->showRefreshView();
        EXPECT_TRUE(host.refreshView.visible());
        settings->chooseRefreshRate(rate);
        EXPECT_EQ(stored().refreshrate, weekly ? u"weekly"_s : u"daily"_s);
        EXPECT_EQ(settings->value().refreshRate, rate);
        EXPECT_EQ(controls.refreshMode()->text(), weekly ? u"Weekly >"_s : u"Daily >"_s);
        EXPECT_FALSE(host.refreshView.visible());
    }
}

TEST_F(SettingsTest, ARefusedSavePutsTheValueAndTheControlsBackAndSaysSoOnce)
{
    // The opener refuses statements that begin with this text, so reading the row still works and
    // saving it does not.
    start(RefusingDatabase::opener(
        [](const QString& statement) { return statement.startsWith(QStringLiteral("UPDATE radiosettings")); }));
    const SettingsValue defaults{false, true, false, RefreshRate::daily};

    // The question is answered before the save is tried. The refusal then opens a notice, which
    // stays on the screen during the three changes that follow.
    settings->updateSettingsUrgent(true);
    ASSERT_TRUE(dialogs().answer(u"ENABLE"_s));
    EXPECT_FALSE(controls.spToggle()->on()) << "the switch shows what is stored";
    expectSpeedShown(false);
    settings->setAutoDownload(true);
    EXPECT_FALSE(controls.adToggle()->on());
    settings->setDeletePlayed(false);
    EXPECT_TRUE(controls.dpToggle()->on());
    settings->chooseRefreshRate(RefreshRate::weekly);
    EXPECT_EQ(controls.refreshMode()->text(), u"Daily >"_s);
    EXPECT_EQ(settings->value(), defaults);
    // The refused text must not stay in the database object, or the next save that succeeds would
    // write it too.
    EXPECT_EQ(db->autodownload, u"no"_s) << "the fields are the stored row again";

    ASSERT_EQ(dialogs().openCount(), 1) << "one notice for the refusals while it shows";
    EXPECT_EQ(dialogs().current()->title, u"Setting Not Saved!"_s);
    // One entry for four refused saves: the device vibrates with the notice, not with each
    // refusal.
    EXPECT_EQ(device.vibrations(), std::vector<double>{0.5});
    ASSERT_TRUE(dialogs().answer(u"OK"_s));
    // With the notice closed, the next refusal opens a new one.
    settings->setAutoDownload(true);
    EXPECT_EQ(dialogs().openCount(), 1) << "a later refusal is told again";
    EXPECT_EQ(settings->value(), defaults);
    EXPECT_EQ(stored(), (StoredRow{u"daily"_s, u"no"_s, u"yes"_s, u"no"_s}));
}

TEST_F(SettingsTest, ARowWithUnknownTextsLeavesEachSettingAsItWas)
{
    // All four texts differ from the defaults, so a setting that fell back to its default later on
    // would be noticed.
    storeRow(storage, [](datamanager& row) {
        row.refreshrate = u"weekly"_s;
        row.autodownload = u"yes"_s;
        row.deleteplayed = u"no"_s;
        row.enablespeed = u"yes"_s;
    });
    start();
    const SettingsValue known{true, false, true, RefreshRate::weekly};
    ASSERT_EQ(settings->value(), known);

    storeRow(storage, [](datamanager& row) {
        // Near misses on purpose: an unknown word, "Yes" with a capital letter, a null text and
        // "on". The known texts have to match exactly, and what fails to match leaves its setting
        // alone.
        row.refreshrate = u"hourly"_s;
        row.autodownload = u"Yes"_s;
        row.deleteplayed = QString();
        row.enablespeed = u"on"_s;
    });
    // The same settings object still listens, so this second read goes through loadSettings() with
    // the earlier values in place.
    db->readSettings();
    EXPECT_EQ(settings->value(), known);
    EXPECT_TRUE(controls.adToggle()->on());
    EXPECT_EQ(controls.refreshMode()->text(), u"Weekly >"_s);
    expectSpeedShown(true);
}

TEST_F(SettingsTest, HelpDialogsShowTheirTextsAndChangeNothing)
{
    const QString speed =
        u"This setting will enable the advanced sound processing engine which will allow you to play podcasts at up to "
        "2x the normal play back speed.           \n\n\n** Note! **\n\nMany factors can affect the quality of your "
        "results. Available memory, connection type and speed, number of processor cores and more all could be the "
        "possible reason should you experience poor results. If this is the case simply disable this setting to "
        "restore the standard sound engine."_s;
    // The run of eleven spaces and the three line breaks belong to the expected message. This
    // guards the literal above against being tidied up, which would otherwise look like a fault in
    // the dialog.
    ASSERT_TRUE(speed.contains(u"speed." + QString(11, u' ') + u"\n\n\n**"));
    const struct
    {
        // A pointer to the method to call, so that one loop can run all three help dialogs.
        void (AppSettings::*show)();
        QString title;
        QString message;
    } cases[] = {
        {&AppSettings::showDownloadHelp, u"Auto Download"_s,
         u"With this setting enabled the \"Today's Program\" podcast will automatically be downloaded to your "
         "bookmarks when the application is opened."_s},
        {&AppSettings::showDeleteHelp, u"Delete Played"_s,
         u"With this setting enabled if you listen to a podcast from your downloaded podcasts to completion (end of "
         "file) it will automatically be deleted and removed from your downloaded podcasts for you."_s},
        {&AppSettings::showSpeedHelp, u"Enable Speed Control"_s, speed + u' '},
    };
    start();
    for (const auto& c : cases) {
        // A save would close the panel, so finding it still open after OK shows that the help
        // dialog stored nothing.
        host.playerOpen = true;
        (settings.get()->*c.show)();
        ASSERT_NE(dialogs().current(), nullptr) << qPrintable(c.title);
        EXPECT_EQ(dialogs().current()->kind, DialogKind::Confirm);
        EXPECT_EQ(dialogs().current()->title, c.title);
        EXPECT_EQ(dialogs().current()->message, c.message);
        EXPECT_EQ(dialogs().current()->buttons, QStringList{u"OK"_s});
        ASSERT_TRUE(dialogs().answer(u"OK"_s));
        EXPECT_TRUE(host.playerOpen) << "no save: " << qPrintable(c.title);
    }
    // The question is left unanswered, so the stored row checked below still has to hold the
    // defaults.
    settings->updateSettingsUrgent(true);
    EXPECT_EQ(dialogs().current()->message, speed) << "the question has the text without the space";
    EXPECT_EQ(stored(), (StoredRow{u"daily"_s, u"no"_s, u"yes"_s, u"no"_s}));
    EXPECT_TRUE(device.vibrations().empty());
}

// The settings in the whole application: start-up's read, the panel's inputs,
// the player panel and the player's path.
class SettingsWiringTest : public AppFixture
{
protected:
    [[nodiscard]] StoredRow stored() { return storedIn(fakes.storage); }
    void setYearClass(int year)
    {
        // Changes a copy of the current details and hands it back, so the other details keep their
        // values.
        DeviceDetails details = fakes.device.details();
        details.yearClass = year;
        fakes.device.setDetails(details);
    }
};

TEST_F(SettingsWiringTest, TheAppsInputsSaveAndEverySaveClosesThePlayerPanel)
{
    start();
    EXPECT_EQ(app->settingsValue(), (SettingsValue{false, true, false, RefreshRate::daily}));
    EXPECT_TRUE(app->settings()->speedhelpurgent()->visible());
    EXPECT_TRUE(app->player()->simpleplayer());
    EXPECT_FALSE(app->playerPanel()->speedlabel()->visible());

    // Speed is switched on first, which makes "speed off" in the list below a real change.
    app->setSpeedControl(true);
    ASSERT_TRUE(fakes.device.dialogs().answer(u"ENABLE"_s));
    EXPECT_TRUE(app->settings()->spToggle()->on());
    EXPECT_FALSE(app->settings()->speedhelpurgent()->visible());
    EXPECT_FALSE(app->player()->simpleplayer()) << "the speed path";
    EXPECT_TRUE(app->playerPanel()->speedlabel()->visible());
    EXPECT_DOUBLE_EQ(app->playerPanel()->speedlabel()->fraction(), 1.0 / 3);

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"auto download", [this] { app->setAutoDownload(true); }},
        {"delete played", [this] { app->setDeletePlayed(false); }},
        {"speed off", [this] { app->setSpeedControl(false); }},
        {"weekly", [this] { app->chooseWeekly(); }},
    };
    for (const auto& [name, change] : changes) {
        // Shown directly, without an episode, because the check is just that a save hides it.
        app->shell()->playerview()->show();
        change();
        EXPECT_FALSE(app->shell()->playerview()->visible()) << name;
    }
    EXPECT_EQ(fakes.device.dialogs().openCount(), 0) << "switching speed off asks nothing";
    EXPECT_EQ(stored(), (StoredRow{u"weekly"_s, u"yes"_s, u"no"_s, u"no"_s}));
    EXPECT_EQ(app->settingsValue(), (SettingsValue{true, false, false, RefreshRate::weekly}));
    EXPECT_TRUE(app->player()->simpleplayer());
    EXPECT_FALSE(app->playerPanel()->speedlabel()->visible());
    // Hiding the button is not enough: its share of the menu bar has to go back to nothing as
    // well.
    EXPECT_EQ(app->playerPanel()->speedlabel()->fraction(), 0);
    app->showRefreshView();
    EXPECT_TRUE(app->shell()->refreshview()->visible());
    app->chooseDaily();
    EXPECT_FALSE(app->shell()->refreshview()->visible());
    EXPECT_EQ(app->settings()->refreshMode()->text(), u"Daily >"_s);
}

TEST_F(SettingsWiringTest, StoredSpeedShowsTheSpeedButtonOnALowDeviceToo)
{
    // Both the stored text and the year class have to be set before start(), where they take
    // effect.
    storeSpeed(fakes.storage, u"yes"_s);
    setYearClass(2010);
    start();
    EXPECT_EQ(app->state().speedRating, u"low"_s);
    // The low rating hides the row where the user would switch speed on, but a "yes" that is
    // already stored stays in force.
    EXPECT_FALSE(app->settings()->settinggroup3()->visible()) << "the speed row is hidden";
    EXPECT_TRUE(app->settings()->spToggle()->on());
    EXPECT_TRUE(app->playerPanel()->speedlabel()->visible());
    EXPECT_DOUBLE_EQ(app->playerPanel()->speedlabel()->fraction(), 1.0 / 3);
    EXPECT_FALSE(app->player()->simpleplayer());
}

} // namespace
