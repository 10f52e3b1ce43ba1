/*
 * Runs the whole app on fakes and checks that its settings agree in three places: the stored row,
 * the controls on the panel and the player. A test first writes the row or prepares the device if
 * it needs to, then calls start, flips switches or makes choices, and answers any dialog that
 * opens. The stored row is read back over a separate connection, so values held only in the app's
 * memory can't pass for saved ones. Turning speed on needs an answer before the save; the other
 * changes save at once.
 */
#include "support/AppFixture.h"
#include "support/RefusingDatabase.h"

#include "storage/datamanager.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct StoredRow
{
    QString refreshrate;
    QString autodownload;
    QString deleteplayed;
    QString enablespeed;
    bool operator==(const StoredRow&) const = default;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of StoredRow. It
// makes a failed comparison print something like daily,no,yes,no.
void PrintTo(const StoredRow& r, std::ostream* os)
{
    const QString row = QStringList{r.refreshrate, r.autodownload, r.deleteplayed, r.enablespeed}.join(u',');
    *os << row.toStdString();
}

class SettingsTest : public AppFixture
{
protected:
    // The row as a fresh connection reads it from the file.
    [[nodiscard]] StoredRow stored()
    {
        // Opens the database directly and not through the platform's opener, so it still works in
        // the test where that opener refuses updates.
        datamanager db(fakes.storage, &QtSqlDatabase::open);
        db.readSettings();
        return {db.refreshrate, db.autodownload, db.deleteplayed, db.enablespeed};
    }
    // Reads the row first, so the other three fields hold their stored values when the update
    // runs. Tests call it before start, so that the app comes up with the value.
    void storeSpeed(const QString& value)
    {
        datamanager db(fakes.storage, &QtSqlDatabase::open);
        db.readSettings();
        db.enablespeed = value;
        db.updateSettings();
    }
    // What the panel's switch does when the user flips it.
    void flip(ToggleControl* toggle, bool on)
    {
        // The control moves before the app is told. The speed switch has its own call, the one
        // that may ask a question; the other switches share the plain one.
        toggle->setOn(on);
        if (toggle == app->settings()->spToggle())
            app->updateSettingsUrgent();
        else
            app->updateSettings();
    }
    // Changes a copy of the details and sets it back, which leaves the other device properties as
    // they were.
    void setYearClass(int year)
    {
        DeviceDetails details = fakes.device.details();
        details.yearClass = year;
        fakes.device.setDetails(details);
    }
    [[nodiscard]] FakeDialogs& dialogs() { return fakes.device.dialogs(); }
    // Checks the effects of the speed setting together: the button with its width, the player's
    // path and the attention icon, which shows just while speed is off.
    void expectSpeedShown(bool shown)
    {
        const BarControl* button = app->playerPanel()->speedlabel();
        EXPECT_EQ(button->visible(), shown);
        EXPECT_EQ(app->player()->simpleplayer(), !shown) << "the player's path follows the setting";
        EXPECT_EQ(app->settings()->speedhelpurgent()->visible(), !shown) << "the attention icon";
        if (shown)
            EXPECT_DOUBLE_EQ(button->fraction(), 1.0 / 3) << "a third of the menu bar";
        else
            EXPECT_EQ(button->width(), -1) << "collapsed";
    }
};

// Nothing is stored beforehand, so both the controls and the row must come from the app's own
// defaults.
TEST_F(SettingsTest, FirstRunShowsTheDefaults)
{
    start();
    const SettingsControls* s = app->settings();
    EXPECT_FALSE(s->adToggle()->on());
    EXPECT_TRUE(s->dpToggle()->on());
    EXPECT_FALSE(s->spToggle()->on());
    EXPECT_EQ(s->refreshMode()->text(), QStringLiteral("Daily >"));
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
    for (const Case c : {Case{"ENABLE", true, "yes"}, Case{"CANCEL", false, "no"}}) {
        // The app from the previous round is dropped before the row goes back to "no", so start
        // builds a new one from that value.
        app.reset();
        storeSpeed(u"no"_s);
        start();
        flip(app->settings()->spToggle(), true);
        ASSERT_NE(dialogs().current(), nullptr) << c.button;
        EXPECT_EQ(dialogs().current()->kind, DialogKind::YesNo);
        EXPECT_EQ(dialogs().current()->buttons, (QStringList{u"ENABLE"_s, u"CANCEL"_s}));
        EXPECT_EQ(stored().enablespeed, u"no"_s) << "nothing is saved before the answer";

        // The answer is what triggers the save: ENABLE stores "yes", while CANCEL leaves "no" and
        // puts the switch back.
        ASSERT_TRUE(dialogs().answer(QString::fromLatin1(c.button)));
        EXPECT_EQ(stored().enablespeed, QString::fromLatin1(c.saved)) << c.button;
        EXPECT_EQ(app->settings()->spToggle()->on(), c.on) << c.button;
        expectSpeedShown(c.on);

        // Once "no" is stored again, the next switch-on asks again.
        if (c.on)
            flip(app->settings()->spToggle(), false);
        flip(app->settings()->spToggle(), true);
        // openCount counts the dialogs open now, not those opened so far: the first question has
        // been answered and no longer counts.
        EXPECT_EQ(dialogs().openCount(), 1) << c.button;
        ASSERT_TRUE(dialogs().answer(u"CANCEL"_s));
    }
}

TEST_F(SettingsTest, SwitchingSpeedOffSavesNoWithoutAQuestion)
{
    storeSpeed(u"yes"_s);
    start();
    expectSpeedShown(true);
    // Only switching on asks; switching off saves within this call.
    flip(app->settings()->spToggle(), false);
    EXPECT_EQ(dialogs().openCount(), 0);
    EXPECT_EQ(stored().enablespeed, u"no"_s);
    expectSpeedShown(false);
}

TEST_F(SettingsTest, EverySaveClosesTheOpenPlayerPanel)
{
    // The changes run one after another on the same app, so their effects add up in the row that
    // is compared at the end.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"auto download", [this] { flip(app->settings()->adToggle(), true); }},
        {"delete played", [this] { flip(app->settings()->dpToggle(), false); }},
        {"speed off", [this] { flip(app->settings()->spToggle(), false); }},
        {"weekly", [this] { app->chooseWeekly(); }},
    };
    // Speed starts as "yes" so that switching it off is a real change and needs no question.
    storeSpeed(u"yes"_s);
    start();
    for (const auto& [name, change] : changes) {
        // Shown again in each round, because the save before has closed it.
        app->shell()->playerview()->show();
        change();
        EXPECT_FALSE(app->shell()->playerview()->visible()) << name;
    }
    EXPECT_EQ(stored(), (StoredRow{u"weekly"_s, u"yes"_s, u"no"_s, u"no"_s}));
}

TEST_F(SettingsTest, RefreshViewChoicesStoreTheRateAndClose)
{
    start();
    // Weekly comes first because daily is the default, so both choices change the stored rate.
    for (const bool weekly : {true, false}) {
        app->showRefreshView();
        EXPECT_TRUE(app->shell()->refreshview()->visible());
        weekly ? app->chooseWeekly() : app->chooseDaily();
        EXPECT_EQ(stored().refreshrate, weekly ? u"weekly"_s : u"daily"_s);
        EXPECT_EQ(app->settings()->refreshMode()->text(), weekly ? u"Weekly >"_s : u"Daily >"_s);
        EXPECT_FALSE(app->shell()->refreshview()->visible());
    }
}

TEST_F(SettingsTest, ARefusedSavePutsTheControlsBackAndSaysSoOnce)
{
    // Only statements that begin with this update are refused, so the app can still open its
    // database and read the row. The opener has to be in place before start.
    fakes.platform.openDatabase = RefusingDatabase::opener(
        [](const QString& statement) { return statement.startsWith(QStringLiteral("UPDATE radiosettings")); });
    start();
    const SettingsControls* s = app->settings();

    flip(s->spToggle(), true);
    // The user agreed, but the save fails, so the switch must go back just as it would after
    // CANCEL.
    ASSERT_TRUE(dialogs().answer(u"ENABLE"_s));
    EXPECT_FALSE(s->spToggle()->on()) << "the switch shows what is stored";
    expectSpeedShown(false);
    flip(s->adToggle(), true);
    EXPECT_FALSE(s->adToggle()->on());
    flip(s->dpToggle(), false);
    EXPECT_TRUE(s->dpToggle()->on());
    app->chooseWeekly();
    EXPECT_EQ(s->refreshMode()->text(), u"Daily >"_s);
    // The app's own fields must be put back too, or a later save that succeeds could store a value
    // that was refused before.
    EXPECT_EQ(app->database().autodownload, u"no"_s) << "the fields are the stored row again";

    // Four saves have been refused by now: speed, auto download, delete played and weekly. The
    // notice from the first is still open, so the others add neither a dialog nor a vibration.
    ASSERT_EQ(dialogs().openCount(), 1) << "one notice for the refusals while it shows";
    EXPECT_EQ(dialogs().current()->title, u"Setting Not Saved!"_s);
    EXPECT_EQ(fakes.device.vibrations(), std::vector<double>{0.5});
    ASSERT_TRUE(dialogs().answer(u"OK"_s));
    // With the first notice answered, the next refusal may open a new one, so the count is one
    // again and not zero.
    flip(s->adToggle(), true);
    EXPECT_EQ(dialogs().openCount(), 1) << "a later refusal is told again";
    EXPECT_EQ(stored(), (StoredRow{u"daily"_s, u"no"_s, u"yes"_s, u"no"_s}));
}

// A low rating hides the row where speed is set but doesn't override what is stored: with "yes" in
// the row, the button shows and the player takes the advanced path.
TEST_F(SettingsTest, StoredSpeedShowsTheSpeedButtonOnALowDeviceToo)
{
    storeSpeed(u"yes"_s);
    setYearClass(2010);
    start();
    EXPECT_EQ(app->state().speedRating, u"low"_s);
    EXPECT_FALSE(app->settings()->settinggroup3()->visible()) << "the speed row is hidden";
    EXPECT_TRUE(app->settings()->spToggle()->on());
    EXPECT_TRUE(app->playerPanel()->speedlabel()->visible());
    EXPECT_DOUBLE_EQ(app->playerPanel()->speedlabel()->fraction(), 1.0 / 3);
    EXPECT_FALSE(app->player()->simpleplayer());
}

TEST_F(SettingsTest, HelpDialogsShowTheirTextsAndChangeNothing)
{
    // Neighbouring literals join with nothing between them, so the space at the end of each piece
    // is part of the text.
    const QString speed =
        u"This setting will enable the advanced sound processing engine which will allow you to play podcasts at up to "
        "2x the normal play back speed.           \n\n\n** Note! **\n\nMany factors can affect the quality of your "
        "results. Available memory, connection type and speed, number of processor cores and more all could be the "
        "possible reason should you experience poor results. If this is the case simply disable this setting to "
        "restore the standard sound engine."_s;
    // Checks the expected text itself: eleven spaces and three line breaks must stand before the
    // note, a run that is easily lost when the literal is edited.
    ASSERT_TRUE(speed.contains(u"speed." + QString(11, u' ') + u"\n\n\n**"));
    const struct
    {
        // A pointer to a member function, so one loop can call the three help methods on the
        // running app.
        void (CORVANE_Radio_a::*show)();
        QString title;
        QString message;
    } cases[] = {
        {&CORVANE_Radio_a::showDownloadHelp, u"Auto Download"_s,
         u"With this setting enabled the \"Today's Program\" podcast will automatically be downloaded to your "
         "bookmarks when the application is opened."_s},
        {&CORVANE_Radio_a::showDeleteHelp, u"Delete Played"_s,
         u"With this setting enabled if you listen to a podcast from your downloaded podcasts to completion (end of "
         "file) it will automatically be deleted and removed from your downloaded podcasts for you."_s},
        {&CORVANE_Radio_a::showSpeedHelp, u"Enable Speed Control"_s, speed + u' '},
    };
    start();
    for (const auto& c : cases) {
        // The open panel serves as a detector: a save would close it, so finding it still visible
        // after the answer shows that nothing was saved.
        app->shell()->playerview()->show();
        (app.get()->*c.show)();
        ASSERT_NE(dialogs().current(), nullptr) << qPrintable(c.title);
        EXPECT_EQ(dialogs().current()->kind, DialogKind::Confirm);
        EXPECT_EQ(dialogs().current()->title, c.title);
        EXPECT_EQ(dialogs().current()->message, c.message);
        EXPECT_EQ(dialogs().current()->buttons, QStringList{u"OK"_s});
        ASSERT_TRUE(dialogs().answer(u"OK"_s));
        EXPECT_TRUE(app->shell()->playerview()->visible()) << "no save: " << qPrintable(c.title);
    }
    flip(app->settings()->spToggle(), true);
    EXPECT_EQ(dialogs().current()->message, speed) << "the question has the text without the space";
    // The speed question is still unanswered here, so the row must hold the defaults although the
    // switch was flipped.
    EXPECT_EQ(stored(), (StoredRow{u"daily"_s, u"no"_s, u"yes"_s, u"no"_s}));
    EXPECT_TRUE(fakes.device.vibrations().empty());
}

} // namespace
