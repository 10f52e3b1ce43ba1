/*
 * Tests the MPRIS service through a real but private session bus: the service sits on one
 * connection, and a second one calls it and listens to its signals as a desktop would. The player
 * behind it runs on fakes for clock, network, audio and downloads, so positions and timings follow
 * from the steps of the test. Results are checked on three sides: the properties read over the
 * bus, the changes announced there, and what the app's own panel shows. The helpers make each call
 * wait for the announcements it caused, so a test can check them on the next line.
 */
#include "desktop/MprisPlayer.h"
#include "desktop/MprisService.h"
#include "platform/doubles/FakeAudioSource.h"
#include "storage/datamanager.h"
#include "player/SampleFilter.h"
#include "support/PlayerFixture.h"
#include "support/PrivateSessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
constexpr qlonglong kUs = 1000; // per ms

// What the service announced, as a listener on the bus receives it.
class Announcements : public QObject
{
    Q_OBJECT
public:
    // One map per signal in order of arrival, never cleared during a test.
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;

    // The last announced value of a property, if any.
    [[nodiscard]] QVariant last(const QString& name) const
    {
        // Walks from the newest map back, since a property may have been announced several times.
        for (auto it = changes.crbegin(); it != changes.crend(); ++it)
            if (it->contains(name))
                return it->value(name);
        // An invalid variant differs from false, so a check for an announced false fails when
        // nothing was announced.
        return {};
    }

public Q_SLOTS:
    void onChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        // PropertiesChanged is shared by the interfaces at this path, and its first argument names
        // the one that changed; those of the root interface are dropped.
        if (interface == kPlayer)
            changes << changed;
    }
    void onSeeked(qlonglong position) { seeks << position; }
};

QVariantMap asMap(const QVariant& value)
{
    // A map nested in a variant arrives from the bus still packed as a QDBusArgument and has to be
    // unpacked; one that is already a plain map is taken as it is.
    return value.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>()) : value.toMap();
}

// The service on a private bus, driven from a second connection as a desktop would.
class MprisTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        // The bus comes first, as both connections need its address.
        ASSERT_TRUE(bus.start());
        // QtDBus keeps connections by name for the whole process, so the test's name keeps one
        // test from being handed the connection of another.
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDBusConnection serviceBus = QDBusConnection::connectToBus(bus.address(), name + QStringLiteral("-service"));
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus.address(), name + QStringLiteral("-client")));
        ASSERT_TRUE(serviceBus.isConnected() && client->isConnected());
        // A cache path with a space, as the desktop's usual one has.
        service = std::make_unique<MprisService>(MediaControls::Target{app->playerScreen(), fakes.clock, [this] { app->quit(); }}, serviceBus,
                                                 art.filePath(QStringLiteral("CORVANE Radio/art")), [this] { ++raised; });
        ASSERT_TRUE(service->isRegistered());
        // Subscribed before the test body runs, so that the first change a test causes is already
        // heard.
        client->connect(service->serviceName(), kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                        &heard, SLOT(onChanged(QString, QVariantMap, QStringList)));
        client->connect(service->serviceName(), kPath, kPlayer, QStringLiteral("Seeked"), &heard, SLOT(onSeeked(qlonglong)));
    }

    QDBusMessage send(const QString& interface, const QString& method, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service->serviceName(), kPath, interface, method);
        message.setArguments(arguments);
        // Service and client share this thread: a blocking call would stop the event loop that has
        // to answer it. The call's own limit of 5000 ms lies below the 6000 ms wait, so a lost
        // answer ends as an error reply before the wait gives up.
        QDBusPendingCall pending = client->asyncCall(message, 5000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 6000)) << qPrintable(method);
        return pending.reply();
    }
    // A call, and then everything it caused to be announced: the service
    // announces once the call's event has been handled, so its signals come
    // before the answer to a later call, and arrive with it.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        const QDBusMessage reply = send(interface, method, arguments);
        send(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {kPlayer, QStringLiteral("PlaybackStatus")});
        // Hands signals that are still queued to `heard` before the test goes on.
        QCoreApplication::processEvents();
        return reply;
    }
    QVariant property(const QString& interface, const QString& name)
    {
        // Goes through call(), so reading a property also brings in the announcements made before
        // it.
        const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(name) << qPrintable(reply.errorMessage());
        // Get wraps its answer in a D-Bus variant, which is opened here. After an error reply the
        // result is an invalid value and the expectation above has already failed.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QVariant player(const QString& name) { return property(kPlayer, name); }
    void setPlayer(const QString& name, const QVariant& value)
    {
        // Set expects a variant as its third argument; without the QDBusVariant wrapper the bare
        // value's type would be sent.
        call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"), {kPlayer, name, QVariant::fromValue(QDBusVariant(value))});
    }
    [[nodiscard]] double positionMs() const
    {
        // Read from the player itself, not over the bus, so it checks what a call really did.
        return app->player()->position();
    }

    // Declared first and so destroyed last of these members, after the service and the client.
    PrivateSessionBus bus;
    QTemporaryDir art;
    std::unique_ptr<QDBusConnection> client;
    // Holds on to parts of the app, which belongs to the base fixture and therefore outlives it.
    std::unique_ptr<MprisService> service;
    Announcements heard;
    int raised = 0;
};

TEST_F(MprisTest, TheOpenEpisodeIsDescribedFromItsRecord)
{
    // Before anything is opened the player is stopped and names the track path that stands for no
    // track.
    EXPECT_EQ(player(QStringLiteral("PlaybackStatus")), QStringLiteral("Stopped"));
    EXPECT_EQ(asMap(player(QStringLiteral("Metadata"))).value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    openToday();
    fakes.clock.advance(5000);

    EXPECT_EQ(property(kRoot, QStringLiteral("Identity")), QStringLiteral("CORVANE Radio"));
    EXPECT_EQ(property(kRoot, QStringLiteral("DesktopEntry")), QStringLiteral(CORVANE_APP_ID));
    EXPECT_EQ(player(QStringLiteral("PlaybackStatus")), QStringLiteral("Playing"));
    // Five seconds on the fake clock should read as 5,000,000 µs, give or take 100,000.
    EXPECT_NEAR(player(QStringLiteral("Position")).toLongLong(), 5000 * kUs, 100 * kUs);
    const QVariantMap metadata = asMap(player(QStringLiteral("Metadata")));
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(), MprisPlayer::trackId(QStringLiteral("DBD-20261223")));
    // Two episodes must not share an id, or SetPosition could not tell a request meant for another
    // one.
    EXPECT_NE(MprisPlayer::trackId(QStringLiteral("DBD-20261223")), MprisPlayer::trackId(QStringLiteral("DBD-20261224")));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")), QStringLiteral("Morning 'news' today"));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:album")), QStringLiteral("Daybreak Dispatch"));
    // Ten minutes, 600,000 ms, become 600,000,000 µs.
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 600'000 * kUs);
    // The programme picture the panel shows, as a file of its own.
    const QString artAddress = metadata.value(QStringLiteral("mpris:artUrl")).toString();
    EXPECT_FALSE(artAddress.contains(u' ')) << "a URI holds no space: " << qPrintable(artAddress);
    // Strict parsing rejects an address that is not properly encoded instead of mending it.
    const QUrl artUrl(artAddress, QUrl::StrictMode);
    ASSERT_TRUE(artUrl.isLocalFile()) << qPrintable(artAddress);
    QFile written(artUrl.toLocalFile());
    // The colon turns the path of the picture's address into a Qt resource path: "/a.png" is
    // opened as ":/a.png".
    QFile shown(QLatin1Char(':') + QUrl(app->playerPanel()->imageDisplay1()->source()).path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), shown.readAll());
    EXPECT_EQ(heard.last(QStringLiteral("PlaybackStatus")), QStringLiteral("Playing")) << "the start was announced";
}


TEST_F(MprisTest, ALengthThatInt64MicrosecondsCannotHoldIsLeftOut)
{
    // A signed 64-bit number ends near 9.22e18, which limits the microseconds that can be sent.
    // Infinite, not-a-number, negative and zero durations describe no length either, while the
    // fraction 0.5 must survive as more than zero.
    const struct
    {
        const char* duration;
        bool described;
    } cases[] = {{"1e308", false}, {"inf", false}, {"nan", false}, {"-60", false}, {"0", false},
                 {"9.3e15", false}, {"9.2e12", true}, {"0.5", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        FeedItemSpec item;
        item.duration = QString::fromLatin1(c.duration);
        app->playToday();
        // Each round answers the feed request with its own duration, so the episode is described
        // anew.
        ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml(item)));
        fakes.audioSources.last().open();
        fakes.clock.advance(100);
        const QVariantMap metadata = asMap(player(QStringLiteral("Metadata")));
        // The title shows that the episode is described at all, so a missing length means that the
        // length alone was left out.
        ASSERT_TRUE(metadata.contains(QStringLiteral("xesam:title")));
        EXPECT_EQ(metadata.contains(QStringLiteral("mpris:length")), c.described);
        if (c.described)
            EXPECT_GT(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 0);
        // Leaves the player and lets two seconds pass on the fake clock before the next duration
        // is tried.
        app->goBackPlayer();
        fakes.clock.advance(2000);
    }
}
TEST_F(MprisTest, PlayAndPauseMethodsPressThePanelsButtonsAndAreAnnounced)
{
    openToday();
    const SoundPlayerControls& c = *app->player()->controls();
    struct Step
    {
        const char* method;
        const char* status;
        const Button* shown;
    };
    // The steps build on each other. PlayPause goes to Paused and back, and the doubled Pause and
    // Play show that these two do not toggle: a second Pause stays Paused. The button expected is
    // the one for the opposite action, resume while paused and pause while playing.
    for (const Step& step : {Step{"PlayPause", "Paused", c.resumeBtn()}, Step{"PlayPause", "Playing", c.pauseBtn()},
                             Step{"Pause", "Paused", c.resumeBtn()}, Step{"Pause", "Paused", c.resumeBtn()},
                             Step{"Play", "Playing", c.pauseBtn()}, Step{"Play", "Playing", c.pauseBtn()}}) {
        call(kPlayer, QString::fromLatin1(step.method));
        EXPECT_TRUE(step.shown->visible()) << step.method;
        EXPECT_EQ(app->player()->playing(), std::string(step.status) == "Playing") << step.method;
        EXPECT_EQ(player(QStringLiteral("PlaybackStatus")), QString::fromLatin1(step.status)) << step.method;
        // For a repeated step this is still the announcement of the step before, as `heard` keeps
        // the old ones.
        EXPECT_EQ(heard.last(QStringLiteral("PlaybackStatus")), QString::fromLatin1(step.status)) << step.method;
        // Whether the episode can be played and paused, whatever it does now: controllers skip a player
        // that says it cannot play while it plays.
        EXPECT_TRUE(player(QStringLiteral("CanPlay")).toBool()) << step.method;
        EXPECT_TRUE(player(QStringLiteral("CanPause")).toBool()) << step.method;
    }
}

TEST_F(MprisTest, ChaptersAndSeeksMoveThePlayerAsThePanelsControlsDo)
{
    openToday();
    fakes.clock.advance(10'000);
    // Ten seconds in, still before the second chapter at 120,000 ms, which is where Next should
    // lead.
    ASSERT_EQ(player(QStringLiteral("CanGoNext")), true);
    ASSERT_EQ(player(QStringLiteral("CanSeek")), true);

    call(kPlayer, QStringLiteral("Next"));
    EXPECT_EQ(app->chapters().count(), 1);
    EXPECT_EQ(app->playerPanel()->mdGrid2()->selectedIndex(), 1);
    EXPECT_NEAR(positionMs(), 120'000, 1);
    // The first Previous goes back from the second chapter to the first, the next one wraps round
    // to the last at 240,000 ms.
    call(kPlayer, QStringLiteral("Previous"));
    call(kPlayer, QStringLiteral("Previous"));
    EXPECT_EQ(app->chapters().count(), 2) << "before the first chapter comes the last";
    EXPECT_NEAR(positionMs(), 240'000, 1);

    // Seek is relative: 240,000 - 30,500 = 209,500 ms.
    call(kPlayer, QStringLiteral("Seek"), {qlonglong(-30'500 * kUs)});
    EXPECT_NEAR(positionMs(), 209'500, 1);
    // The last signal counts; value() gives 0 instead of reading out of range if none arrived. The
    // tolerance is 1 ms in microseconds.
    EXPECT_NEAR(double(heard.seeks.value(heard.seeks.size() - 1)), 209'500.0 * kUs, 1000.0 * kUs) << "the jump is announced";
    // 209,500 - 900,000 would be negative, so the position stops at 0.
    call(kPlayer, QStringLiteral("Seek"), {qlonglong(-900'000 * kUs)});
    EXPECT_NEAR(positionMs(), 0, 1) << "no further back than the start";

    const QDBusObjectPath track = MprisPlayer::trackId(QStringLiteral("DBD-20261223"));
    // SetPosition is absolute and names the track it is meant for.
    call(kPlayer, QStringLiteral("SetPosition"), {QVariant::fromValue(track), qlonglong(300'000 * kUs)});
    EXPECT_NEAR(positionMs(), 300'000, 1);
    // One request per reason to refuse: a foreign track, one microsecond before the start, and
    // 601,000 ms in an episode of 600,000. The position must stay where the accepted call put it.
    for (const QVariantList& refused : {QVariantList{QVariant::fromValue(MprisPlayer::trackId(QStringLiteral("other"))), qlonglong(60'000 * kUs)},
                                        QVariantList{QVariant::fromValue(track), qlonglong(-1)},
                                        QVariantList{QVariant::fromValue(track), qlonglong(601'000 * kUs)}}) {
        call(kPlayer, QStringLiteral("SetPosition"), refused);
        EXPECT_NEAR(positionMs(), 300'000, 1) << "another episode, before the start or past the end";
    }
    const qsizetype seeks = heard.seeks.size();
    fakes.clock.advance(3000);
    // Read for its side effect: it brings in a Seeked signal, had the three seconds of playing
    // caused one.
    player(QStringLiteral("Position"));
    EXPECT_EQ(heard.seeks.size(), seeks) << "playing on is no jump";
}

struct RateCase
{
    int yearClass; // the device's, which rates it
    // The highest rate the service should offer on such a device.
    double maximum;
    double asked;
    // The rate in force afterwards, which stays 1 when the one asked for is refused.
    double reached;
    const char* caption;
};

class MprisRateTest : public MprisTest, public ::testing::WithParamInterface<RateCase>
{
protected:
    // Before the app starts: start-up rates the device.
    MprisRateTest()
    {
        // Takes the fake device's details and changes just the year, leaving the rest as the
        // fixture set it.
        DeviceDetails details = fakes.device.details();
        details.yearClass = GetParam().yearClass;
        fakes.device.setDetails(details);
    }
};

TEST_P(MprisRateTest, RateFollowsTheSpeedButton)
{
    const RateCase& c = GetParam();
    // The speed setting is switched on and loaded before the episode opens.
    app->database().enablespeed = QStringLiteral("yes");
    app->loadSettings();
    openToday();
    EXPECT_EQ(player(QStringLiteral("MinimumRate")).toDouble(), 1.0);
    EXPECT_EQ(player(QStringLiteral("MaximumRate")).toDouble(), c.maximum);

    setPlayer(QStringLiteral("Rate"), c.asked);
    // A rate that is not on offer is refused, not rounded: 2 on a device that ends at 1.5 leaves
    // 1, and so does 1.25 on one that reaches 2.
    EXPECT_EQ(player(QStringLiteral("Rate")).toDouble(), c.reached);
    EXPECT_EQ(app->playerPanel()->butt1label()->text(), QString::fromLatin1(c.caption));
    // Stops the test here, since the next line would otherwise go through a null filter.
    ASSERT_NE(app->player()->engine().filter(), nullptr);
    EXPECT_EQ(app->player()->engine().filter()->tempo(), c.reached) << "heard at that speed";
    // A refused rate leaves nothing changed, so no announcement is expected for it.
    if (c.reached != 1.0) {
        EXPECT_EQ(heard.last(QStringLiteral("Rate")).toDouble(), c.reached);
    }
}

INSTANTIATE_TEST_SUITE_P(Ratings, MprisRateTest,
                         ::testing::Values(RateCase{2016, 2, 2, 2, "Speed 2x"}, RateCase{2016, 2, 1.5, 1.5, "Speed 1.5x"},
                                           RateCase{2013, 1.5, 1.5, 1.5, "Speed 1.5x"},
                                           RateCase{2013, 1.5, 2, 1, "Speed 1x"}, RateCase{2016, 2, 1.25, 1, "Speed 1x"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // rate is multiplied by 100 to lose its point: 2016 with 1.5 becomes
                             // "high_150", 2013 with 2 becomes "medium_200". The names must also
                             // differ from each other.
                             return std::string(info.param.yearClass >= 2014 ? "high" : "medium") + "_" + std::to_string(int(info.param.asked * 100));
                         });

// What the panel's controls show, in one comparable value.
struct PanelState
{
    bool shown, playBtn, pauseBtn, resumeBtn, playing;
    int count, selectedRow;
    double slider;
    QString speed;
    // Compares each field, and a field added later joins in by itself.
    bool operator==(const PanelState&) const = default;
};

// What the panel could not do at that moment does nothing.
TEST_F(MprisTest, MethodsThePanelCouldNotDoNowAreRefused)
{
    // Reads the controls afresh at each call, so a snapshot from before a method can be held
    // against one from after it.
    const auto state = [this] {
        const SoundPlayerControls& c = *app->player()->controls();
        return PanelState{app->shell()->playerview()->visible(), c.playBtn()->visible(), c.pauseBtn()->visible(),
                          c.resumeBtn()->visible(), app->player()->playing(), app->chapters().count(),
                          app->playerPanel()->mdGrid2()->selectedIndex(), c.slide()->value(), app->playerPanel()->butt1label()->text()};
    };
    // These arguments are acceptable in themselves, the right track and a place within the
    // episode, so a refusal can come only from the state of the panel.
    const QDBusObjectPath track = MprisPlayer::trackId(QStringLiteral("DBD-20261223"));
    const QList<std::pair<const char*, QVariantList>> methods{
        {"Next", {}}, {"Previous", {}}, {"Seek", {qlonglong(60'000 * kUs)}}, {"SetPosition", {QVariant::fromValue(track), qlonglong(60'000 * kUs)}}};

    // Still loading: no chapter buttons and no slider yet.
    FakeAudioSource& source = openToday(false);
    fakes.clock.advance(2000);
    EXPECT_EQ(player(QStringLiteral("CanGoNext")), false);
    EXPECT_EQ(player(QStringLiteral("CanSeek")), false);
    for (const auto& [method, arguments] : methods) {
        // Taken right before each call, so that each method is judged by its own effect.
        const PanelState before = state();
        call(kPlayer, QString::fromLatin1(method), arguments);
        EXPECT_EQ(state(), before) << method;
    }

    // Loaded and playing, then the panel hidden: whatever its buttons would show, it takes nothing.
    source.progress(100, 100);
    // Completing the source ends the loading; the next line makes sure that chapters are now
    // allowed, or the refusals after hiding would prove nothing.
    source.complete();
    ASSERT_EQ(player(QStringLiteral("CanGoNext")), true);
    app->shell()->playerview()->hide();
    // This read also brings in the announcements that the next three lines look for, so it has to
    // come first.
    EXPECT_EQ(player(QStringLiteral("PlaybackStatus")), QStringLiteral("Stopped"));
    EXPECT_EQ(heard.last(QStringLiteral("PlaybackStatus")), QStringLiteral("Stopped"));
    EXPECT_EQ(heard.last(QStringLiteral("CanGoNext")), false);
    EXPECT_EQ(heard.last(QStringLiteral("CanPlay")), false);
    // With the panel hidden the playback methods must be refused as well, so they join the list.
    QList<std::pair<const char*, QVariantList>> all = methods;
    for (const char* method : {"PlayPause", "Play", "Pause", "Stop"})
        all.append(std::pair<const char*, QVariantList>{method, {}});
    for (const auto& [method, arguments] : all) {
        const PanelState before = state();
        call(kPlayer, QString::fromLatin1(method), arguments);
        EXPECT_EQ(state(), before) << method;
    }
    // One address in total: Play and PlayPause did not open the episode a second time behind the
    // hidden panel.
    EXPECT_EQ(fakes.audioSources.addresses().size(), 1) << "nothing was opened again";
}

TEST_F(MprisTest, StopClosesThePanelUnlessADownloadHoldsIt)
{
    openToday();
    app->downloadToday(); // a download started by hand holds the panel open
    ASSERT_TRUE(app->downloads().isDownloading());
    // Refused while the download runs: the panel stays and the episode plays on.
    call(kPlayer, QStringLiteral("Stop"));
    EXPECT_TRUE(app->shell()->playerview()->visible());
    EXPECT_EQ(player(QStringLiteral("PlaybackStatus")), QStringLiteral("Playing"));

    // Ends the download by failing it, which frees the panel; runPending then lets the work
    // waiting on the clock finish before the state is checked.
    fakes.downloader.fail(fakes.downloader.last().id, DownloadFailure{DownloadFailureKind::HttpStatus, 404});
    fakes.clock.runPending();
    ASSERT_FALSE(app->downloads().isDownloading());
    // The same call as before now closes the panel, so the download alone had held it.
    call(kPlayer, QStringLiteral("Stop"));
    EXPECT_FALSE(app->shell()->playerview()->visible());
    EXPECT_EQ(heard.last(QStringLiteral("PlaybackStatus")), QStringLiteral("Stopped"));
    // Closing also announces metadata without an episode, so a desktop does not go on showing the
    // old one.
    EXPECT_EQ(asMap(heard.last(QStringLiteral("Metadata"))).value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

TEST_F(MprisTest, RaiseShowsTheWindowAndQuitQuits)
{
    EXPECT_EQ(property(kRoot, QStringLiteral("CanRaise")), true);
    call(kRoot, QStringLiteral("Raise"));
    // Counted by the callback given to the service in SetUp, which stands in for showing the
    // window.
    EXPECT_EQ(raised, 1);
    call(kRoot, QStringLiteral("Quit"));
    // The request travels from the service through the app's own quit to the fake that counts it,
    // so the test process keeps running.
    EXPECT_EQ(fakes.quitRequests, 1);
}

} // namespace

#include "mpris_test.moc"
