/*
 * Checks the announcement ticker at three levels: alone on virtual time, through its markup
 * functions, and inside the application with its announcements request. An opened ticker runs a
 * lead-in, then takes the items in turn through their effects, closing each turn with tickreset
 * and a two-second wait, and starts over after the last. Nothing moves until a test advances the
 * fake clock, so the expected times are plain sums of the ticker's own constants. In the
 * application tests a return of the connection can send a request, and a usable answer replaces
 * the items behind the lead-in.
 */
#include "support/AppFixture.h"

#include "catalogue/TickerMarkup.h"
#include "catalogue/Tickerish_Text.h"

#include <utility>
#include <vector>

namespace {

using Started = std::pair<qint64, QString>; // virtual time, effect

// A ticker of its own on the doubles, recording when each effect starts.
class TickerTest : public ::testing::Test
{
protected:
    // Declared ahead of the ticker, which is built on both the platform and the fonts: members are
    // destroyed in reverse order, so these two outlive it.
    FakePlatform fakes;
    FontSizes fonts;
    Tickerish_Text ticker{fakes.platform, fonts, QUrl(QStringLiteral("http://127.0.0.1:8390/announcements"))};
    std::vector<Started> started;

    TickerTest()
    {
        // A body size of 16 gives a ticker size of 15, the size that markup() below puts into the
        // expected text.
        fonts.setUserbodyfont(16);
        QObject::connect(&ticker, &Tickerish_Text::effectChanged, [this] {
            // An empty effect means a wait, not a start, so it stays out of the record.
            if (!ticker.effect().isEmpty())
                started.emplace_back(fakes.clock.elapsed(), ticker.effect());
        });
    }
    // The last three numbers come back in the expectations: 80 ms of reading per character, 15000
    // ms at most per message, and the 100 ms that kReset repeats.
    void open(const QList<TickerItem>& items) { ticker.openTicker(items, 0xFFFFFF, 0xFFCC66, 80, 15000, 100); }
    [[nodiscard]] static QString markup(const QString& message) { return tickerMarkup(15, message); }
};

// The two items differ in type, so that one cycle covers both effect sequences, and in link, so
// that a tap shows which item was current.
const TickerItem m1{QStringLiteral("m1"), QStringLiteral("full"), QStringLiteral("https://one.example/")};
const TickerItem m2{QStringLiteral("m2"), QStringLiteral("scroll"), QStringLiteral("https://two.example/")};

// Each "full" or other message of two characters is read for the shortest reading time.
constexpr int kRead = Tickerish_Text::kMinReadingMs;
constexpr int kWait = 2000;
// Must stay equal to the last argument in open(), or every time computed from it is off.
constexpr int kReset = 100; // fadetime

// Runs a whole cycle in one advance and compares the full record, then opens the ticker again to
// look closely at the milliseconds around the first wait.
TEST_F(TickerTest, OneCycleRunsEachItemsEffectsWithTwoSecondWaitsBetween)
{
    open({m1, m2});
    EXPECT_EQ(ticker.htmlTextAsHTML(), markup(QString())) << "the lead-in shows at once";
    EXPECT_TRUE(started.empty()) << "the first effect waits until the current event has been handled";

    const qint64 leadIn = Tickerish_Text::kStripInMs + Tickerish_Text::kLeadInMs + kReset;
    const qint64 first = leadIn + kWait;
    // A "full" item is read and rises within one effect, stagefull. The "scroll" item is read
    // during stage1 and leaves during stage2, which is why its turn adds two entries before
    // tickreset instead of one.
    const qint64 second = first + kRead + Tickerish_Text::kRiseMs + kReset + kWait;
    const qint64 again = second + kRead + Tickerish_Text::kLeaveMs + kReset + kWait;
    // Stops exactly where the next cycle begins. A timer due at the very end of an advance still
    // fires, so the record closes with a second prestage1.
    fakes.clock.advance(again);
    const std::vector<Started> expected{
        {0, QStringLiteral("prestage1")},
        {Tickerish_Text::kStripInMs, QStringLiteral("prestage2")},
        {Tickerish_Text::kStripInMs + Tickerish_Text::kLeadInMs, QStringLiteral("tickreset")},
        {first, QStringLiteral("stagefull")},
        {first + kRead + Tickerish_Text::kRiseMs, QStringLiteral("tickreset")},
        {second, QStringLiteral("stage1")},
        {second + kRead, QStringLiteral("stage2")},
        {second + kRead + Tickerish_Text::kLeaveMs, QStringLiteral("tickreset")},
        {again, QStringLiteral("prestage1")},
    };
    EXPECT_EQ(started, expected);

    // The waits: the next item's text is in place from the end of tickreset on.
    started.clear();
    // The clock is not set back, so from here on only steps relative to this second opening count.
    open({m1, m2});
    // One millisecond before tickreset ends the lead-in's empty text is still in place; the next
    // millisecond brings in m1 and clears the effect.
    fakes.clock.advance(leadIn - 1);
    EXPECT_EQ(ticker.htmlTextAsHTML(), markup(QString()));
    fakes.clock.advance(1);
    EXPECT_EQ(ticker.htmlTextAsHTML(), markup(QStringLiteral("m1")));
    EXPECT_TRUE(ticker.effect().isEmpty());
    fakes.clock.advance(kWait - 1);
    EXPECT_TRUE(ticker.effect().isEmpty()) << "nothing moves during the wait";
    fakes.clock.advance(1);
    EXPECT_EQ(ticker.effect(), QStringLiteral("stagefull"));
}

TEST_F(TickerTest, ATapDuringTheWaitOpensTheNextItemsLink)
{
    open({m1, m2});
    // Advancing by zero runs the deferred start, so the tap below comes during the lead-in and not
    // before it.
    fakes.clock.advance(0);
    ticker.gotoTick();
    EXPECT_TRUE(fakes.browser.requested().isEmpty()) << "the lead-in has no link";

    // Halfway through the wait m1's text is already shown though its effect has not begun, so the
    // tap must go to m1 and not to the lead-in before it.
    fakes.clock.advance(Tickerish_Text::kStripInMs + Tickerish_Text::kLeadInMs + kReset + kWait / 2);
    ASSERT_TRUE(ticker.effect().isEmpty()) << "in the wait";
    ticker.gotoTick();
    EXPECT_EQ(fakes.browser.requested(), QStringList{m1.url});
}

TEST_F(TickerTest, ReopeningStartsOneNewCycleAtTheLeadIn)
{
    const QList<TickerItem> items{m1, m2};
    open(items);
    // Reaches 100 ms into m1's stagefull, so the second opening interrupts an effect that still
    // has a timer running.
    fakes.clock.advance(Tickerish_Text::kStripInMs + Tickerish_Text::kLeadInMs + kReset + kWait + 100);
    ASSERT_EQ(ticker.effect(), QStringLiteral("stagefull"));
    started.clear();
    const qint64 reopened = fakes.clock.elapsed();

    open(items);
    // The ticker puts a lead-in entry of type "pre", without text or link, in front of its own
    // copy of the items: two items make three entries.
    const QList<TickerItem> expected{{QString(), QStringLiteral("pre"), QString()}, m1, m2};
    EXPECT_EQ(ticker.dropArray(), expected);
    EXPECT_EQ(ticker.b(), 0);
    EXPECT_EQ(items.size(), 2) << "the caller's list is not changed";
    fakes.clock.advance(20000);
    ASSERT_GE(started.size(), 4u);
    EXPECT_EQ(started[0], (Started{reopened, QStringLiteral("prestage1")}));
    // A new cycle records prestage1, prestage2 and tickreset first, so stagefull belongs at index
    // 3. A leftover timer from the interrupted effect would add an entry and shift it.
    EXPECT_EQ(started[3].second, QStringLiteral("stagefull")) << "the old effect ended nothing";
}

TEST_F(TickerTest, AnEmptyListCyclesTheLeadInAlone)
{
    open({});
    ASSERT_EQ(ticker.dropArray().size(), 1);
    // The lead-in has no reading time, so the cycle is its two effects, the reset and the wait.
    // Two cycles give six starts, and the third cycle's first start falls on the last millisecond.
    const qint64 cycle = Tickerish_Text::kStripInMs + Tickerish_Text::kLeadInMs + kReset + kWait;
    fakes.clock.advance(2 * cycle);
    const std::vector<Started> expected{
        {0, QStringLiteral("prestage1")},
        {Tickerish_Text::kStripInMs, QStringLiteral("prestage2")},
        {Tickerish_Text::kStripInMs + Tickerish_Text::kLeadInMs, QStringLiteral("tickreset")},
        {cycle, QStringLiteral("prestage1")},
        {cycle + Tickerish_Text::kStripInMs, QStringLiteral("prestage2")},
        {cycle + Tickerish_Text::kStripInMs + Tickerish_Text::kLeadInMs, QStringLiteral("tickreset")},
        {2 * cycle, QStringLiteral("prestage1")},
    };
    EXPECT_EQ(started, expected);
    EXPECT_EQ(ticker.b(), 0);
}

TEST_F(TickerTest, TheFontSizeDropsBySixAboveTwentyAndByOneBelow)
{
    // The pairs 21 to 15 and 20 to 19 sit on either side of the limit: 20 itself still loses only
    // one.
    for (const auto& [body, size] : {std::pair{40, 34}, {21, 15}, {20, 19}, {16, 15}})
        EXPECT_EQ(tickerFontSize(body), size) << body;
    fonts.setUserbodyfont(21);
    open({m1});
    EXPECT_EQ(ticker.htmlTextAsHTML(), QStringLiteral("<font size='15'></font>"));
    fakes.clock.advance(Tickerish_Text::kStripInMs + Tickerish_Text::kLeadInMs + kReset);
    EXPECT_EQ(ticker.htmlTextAsHTML(), QStringLiteral("<font size='15'>m1</font>"));
}

TEST_F(TickerTest, LongMessagesAreReadLongerUpToTheItemPause)
{
    // Gives the reading time of a message of that many plain characters.
    const auto reading = [this](qsizetype characters) {
        return ticker.readingTime(TickerItem{QString(characters, u'x'), QString(), QString()});
    };
    open({});
    // Two characters at 80 ms would be 160 ms, so the minimum applies. A hundred take 8000 ms, and
    // a thousand would take 80000 ms but are held at 15000.
    EXPECT_EQ(reading(2), kRead);
    EXPECT_EQ(reading(100), 100 * 80);
    EXPECT_EQ(reading(1000), 15000);
    // With its tags the message has 107 characters, which would give 8560 ms; 8000 shows that only
    // the 100 visible ones count.
    EXPECT_EQ(ticker.readingTime(TickerItem{QStringLiteral("<b>") + QString(100, u'x') + QStringLiteral("</b>"), {}, {}}),
              100 * 80)
        << "markup is not read";
}

TEST_F(TickerTest, OnlyWebLinksOpen)
{
    const struct
    {
        QString url;
        bool opens;
    } cases[] = {
        {QStringLiteral("https://news.example/story"), true},
        {QStringLiteral("http://news.example/"), true},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("mailto:a@example.org"), false},
        {QStringLiteral("relative/page.html"), false},
    };
    for (const auto& c : cases) {
        FakeBrowser& browser = fakes.browser;
        // The fake browser keeps the requests of earlier rows, so each row is judged by the
        // increase.
        const qsizetype before = browser.requested().size();
        open({TickerItem{QStringLiteral("x"), QString(), c.url}});
        // The item's link becomes current only when the lead-in's tickreset ends; an earlier tap
        // would open nothing for any row.
        fakes.clock.advance(Tickerish_Text::kStripInMs + Tickerish_Text::kLeadInMs + kReset);
        ticker.gotoTick();
        EXPECT_EQ(browser.requested().size(), before + (c.opens ? 1 : 0)) << qPrintable(c.url);
    }
}

// Known tags are rewritten and other tags are escaped into visible text. Bad attribute values are
// dropped while the span stays, and a size of 200 is held at 72. Closing an outer tag closes the
// inner ones first, a closing tag without a partner vanishes, and tags left open are closed at the
// end.
TEST(TickerMarkupTest, OnlyBoldItalicFontAndBreaksRenderEverythingElseIsText)
{
    const struct
    {
        QString markup;
        QString shown;
    } cases[] = {
        {QStringLiteral("<font size='15'>Plain & <b>bold</b>, <i>it</i><br>next</font>"),
         QStringLiteral("<span style=\"font-size:15px\">Plain &amp; <b>bold</b>, <i>it</i><br/>next</span>")},
        {QStringLiteral("<strong>s</strong><em>e</em>"), QStringLiteral("<b>s</b><i>e</i>")},
        {QStringLiteral("<font color=\"#FFCC66\" size=\"200\">big</font>"),
         QStringLiteral("<span style=\"color:#ffcc66;font-size:72px\">big</span>")},
        {QStringLiteral("<img src='http://evil.example/x.png'>"),
         QStringLiteral("&lt;img src='http://evil.example/x.png'&gt;")},
        {QStringLiteral("<a href=\"file:///etc/passwd\">home</a>"),
         QStringLiteral("&lt;a href=&quot;file:///etc/passwd&quot;&gt;home&lt;/a&gt;")},
        {QStringLiteral("<script>alert(1)</script>"), QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")},
        {QStringLiteral("<font color='red;background:url(file:///etc/passwd)' size='x'>c</font>"),
         QStringLiteral("<span style=\"\">c</span>")},
        {QStringLiteral("<font style='background-image:url(file:///x)'>s</font>"), QStringLiteral("<span style=\"\">s</span>")},
        {QStringLiteral("<b><i>open"), QStringLiteral("<b><i>open</i></b>")},
        {QStringLiteral("<b>a<i>b</b>c</i>"), QStringLiteral("<b>a<i>b</i></b>c")},
        {QStringLiteral("1 < 2 </b>"), QStringLiteral("1 &lt; 2 ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeTickerMarkup(c.markup), c.shown) << qPrintable(c.markup);

    // The text is cut at the limit, so the tag behind it never reaches the output.
    const QString huge = safeTickerMarkup(QString(100000, u'x') + QStringLiteral("<b>"));
    EXPECT_EQ(huge, QString(kTickerTextLength, u'x'));
    QString deep;
    for (int i = 0; i < 1000; ++i)
        deep += QStringLiteral("<b>");
    // Nesting stops at the depth limit: of 1000 opening tags only that many are written.
    EXPECT_EQ(safeTickerMarkup(deep).count(QStringLiteral("<b>")), kTickerStyleDepth);
}

// The plain text must match what is drawn: a break becomes a newline, other runs of white space
// shrink to one space, and the ends are trimmed. Entities are not decoded, so "&amp;" is read as
// written, and unknown tags count as text.
TEST(TickerMarkupTest, TheTextReadIsTheTextDrawn)
{
    const struct
    {
        QString markup;
        QString read;
    } cases[] = {
        {QStringLiteral("<font size='15'>Plain &amp; <b>bold</b>,  <i>it</i><br>  next</font>"),
         QStringLiteral("Plain &amp; bold, it\nnext")},
        {QStringLiteral("Read <img src='x.png'><a href=\"y\">home</a>"),
         QStringLiteral("Read <img src='x.png'><a href=\"y\">home</a>")},
        {QStringLiteral("  one\n\ttwo  "), QStringLiteral("one two")},
        {QStringLiteral("<font size='9'></font>"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeTickerText(c.markup), c.read) << qPrintable(c.markup);
    EXPECT_EQ(safeTickerText(QString(100000, u'x')), QString(kTickerTextLength, u'x')) << "no more than is drawn";
}

// Announcements, as the application asks for them.
using AnnouncementsTest = AppFixture;

const QString kAnnouncements = QStringLiteral("/RSS/radio/announcements");

TEST_F(AnnouncementsTest, AnAnswerWithItemsReplacesTheBuiltInMessages)
{
    CORVANE_Radio_a& radio = start();
    ASSERT_EQ(requestsTo(kAnnouncements).size(), 1);
    // The first entry is the lead-in, so mid(1) leaves the messages themselves.
    EXPECT_EQ(radio.ticker2().dropArray().mid(1), tickers());

    answer(kAnnouncements, "<items><item><message>Only one</message><spantype>full</spantype>"
                           "<url>https://news.example/</url></item></items>");
    const QList<TickerItem> one{{QStringLiteral("Only one"), QStringLiteral("full"), QStringLiteral("https://news.example/")}};
    EXPECT_EQ(radio.ticker2().announcementArray(), one) << "one item is a list of one";
    EXPECT_EQ(radio.ticker2().dropArray().mid(1), one);
    EXPECT_EQ(radio.ticker2().b(), 0);

    // Going offline and back is what makes the application ask again, as long as it has no
    // announcements yet.
    fakes.device.reachability().setReachable(false);
    fakes.device.reachability().setReachable(true);
    EXPECT_EQ(requestsTo(kAnnouncements).size(), 1) << "received: not asked again";
    EXPECT_EQ(radio.ticker2().dropArray().mid(1), one) << "received: the reconnection keeps them";
}

TEST_F(AnnouncementsTest, AnEmptyWrongOrFailedAnswerChangesNothingAndReconnectingAsksAgain)
{
    // No items at all, a message outside an item, and items under the wrong root: each is
    // well-formed XML that yields no announcement.
    const QByteArray answers[] = {"<items/>", "<items><message>loose</message></items>",
                                  "<rss><item><message>x</message></item></rss>"};
    CORVANE_Radio_a& radio = start();
    fakes.clock.advance(500);
    const QList<TickerItem> before = radio.ticker2().dropArray();
    const QString shown = radio.ticker2().htmlTextAsHTML();
    for (const QByteArray& xml : answers) {
        answer(kAnnouncements, xml);
        EXPECT_TRUE(radio.ticker2().announcementArray().isEmpty()) << xml.constData();
        EXPECT_EQ(radio.ticker2().dropArray(), before) << xml.constData();
        EXPECT_EQ(radio.ticker2().htmlTextAsHTML(), shown) << xml.constData();
        fakes.device.reachability().setReachable(false);
        fakes.device.reachability().setReachable(true);
    }
    // One request at the start and one for each of the three reconnections. The fourth is still
    // open here and is the one that fails next.
    ASSERT_EQ(requestsTo(kAnnouncements).size(), 4);
    ASSERT_TRUE(fakes.http.fail(requestsTo(kAnnouncements).last().id, HttpFailure{HttpFailureKind::Network}));
    EXPECT_TRUE(radio.ticker2().announcementArray().isEmpty());

    // While one is on its way, a reconnection sends no second.
    fakes.device.reachability().setReachable(false);
    fakes.device.reachability().setReachable(true);
    fakes.device.reachability().setReachable(false);
    fakes.device.reachability().setReachable(true);
    // The failure lets the first reconnection send the fifth request; the second reconnection
    // finds it unanswered and adds none.
    EXPECT_EQ(requestsTo(kAnnouncements).size(), 5);
}

// Without a connection no request goes out at the start, so the one counted at the end comes from
// the connection's arrival alone.
TEST_F(AnnouncementsTest, AnOfflineStartAsksOnlyOnceTheConnectionComes)
{
    fakes.device.reachability().setReachable(false);
    CORVANE_Radio_a& radio = start();
    EXPECT_TRUE(requestsTo(kAnnouncements).isEmpty());
    EXPECT_EQ(radio.ticker2().dropArray().mid(1), tickers()) << "the built-in messages run offline too";
    fakes.device.reachability().setReachable(true);
    EXPECT_EQ(requestsTo(kAnnouncements).size(), 1);
}

} // namespace
