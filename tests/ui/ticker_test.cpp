/*
 * Runs the announcement strip in a real window and compares three views of one message: the markup
 * the ticker hands out, the text a rich-text view makes of it, and the name a screen reader gets.
 * Text comes in through a feed reply or a direct openTicker call. Two clocks matter: the fake
 * clock moves the ticker from step to step, while QTest::qWait lets the window draw in real time.
 */
#include "ui/support/MainWindowTest.h"

#include <QTest>
#include <QTextDocument>

namespace {

using TickerUiTest = MainWindowTest;

// Mixes one tag that the strip renders, b, with three that it must draw as plain characters: img,
// a and script.
const QString kHostile = QStringLiteral(
    "Read <b>this</b> <img src='http://evil.example/p.png'><a href='file:///etc/passwd'>home</a><script>x()</script>");

// The lead-in's effects, then the first announcement is in place for its wait.
constexpr int kLeadIn = Tickerish_Text::kStripInMs + Tickerish_Text::kLeadInMs + 100;

TEST_F(TickerUiTest, AnAnnouncementShowsInertAndATapOpensItsLink)
{
    endSplash();
    const auto requests = fakes.http.requests();
    const auto announcements = std::find_if(requests.begin(), requests.end(), [](const auto& r) {
        return r.url.path() == Config{}.announcementsFeed;
    });
    ASSERT_NE(announcements, requests.end());
    // Escaped once for the XML around it, so that reading the feed gives back kHostile itself.
    const QString escaped = kHostile.toHtmlEscaped();
    ASSERT_TRUE(fakes.http.answer(announcements->id,
                                  QByteArray("<items><item><message>") + escaped.toUtf8()
                                      + "</message><spantype>scroll</spantype>"
                                        "<url>https://news.example/today</url></item></items>"));
    clock.advance(kLeadIn);
    ASSERT_TRUE(radio.ticker2().htmlTextAsHTML().contains(kHostile));

    // The tags that are not rendered are drawn as text, and read as drawn.
    const QString drawn = QStringLiteral(
        "Read this <img src='http://evil.example/p.png'><a href='file:///etc/passwd'>home</a><script>x()</script>");
    QQuickItem* strip = ScreenReader::find(window, drawn, QAccessible::Button);
    ASSERT_NE(strip, nullptr) << "the strip reads as the message it draws";
    QQuickItem* text = nullptr;
    // The strip is the button; the item that draws the words is a descendant, told apart by its
    // textFormat property.
    for (QQuickItem* item : strip->findChildren<QQuickItem*>())
        if (item->property("textFormat").isValid() && item->property("text").toString().contains(u"Read"))
            text = item;
    ASSERT_NE(text, nullptr);
    const QString shown = text->property("text").toString();
    EXPECT_EQ(shown, radio.ticker2().shownMarkup());
    // If a tag such as img were live markup, it would vanish from the plain text; escaped, it
    // comes back character for character.
    QTextDocument rendered;
    rendered.setHtml(shown);
    EXPECT_EQ(rendered.toPlainText(), drawn) << "what the rich-text view draws of it";
    for (const char* tag : {"<img", "<a ", "<script"})
        EXPECT_FALSE(shown.contains(QLatin1String(tag))) << tag;
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>this</b>")));

    QTest::mouseClick(window, Qt::LeftButton, {}, strip->mapToScene(QPointF(strip->width() / 2, strip->height() / 2)).toPoint());
    EXPECT_EQ(fakes.browser.requested(), QStringList{QStringLiteral("https://news.example/today")}) << "one tap, one open";
    ASSERT_TRUE(ScreenReader::press(strip));
    EXPECT_EQ(fakes.browser.requested().size(), 2);

    // The keyboard reaches the strip by Tab, and Return opens the link.
    for (int i = 0; i < 4 && !strip->hasActiveFocus(); ++i)
        QTest::keyClick(window, Qt::Key_Tab);
    // At most four Tabs are sent, so four focus stops ahead of the strip would fail here.
    ASSERT_TRUE(strip->hasActiveFocus()) << "Tab never reaches the strip";
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(fakes.browser.requested().size(), 3);
}

TEST_F(TickerUiTest, TheStripIsNamedByTheTextItDraws)
{
    answerToday();
    endSplash();
    // The messages hold entities, runs of spaces, line breaks and block tags, where the name could
    // part from the drawn text.
    for (const QString message : {QStringLiteral("Fish &amp; chips <b>today</b>,   at <i>noon</i><br>  and\nlater"),
                                  QStringLiteral("<p>Rain</p> &lt; <u>sun</u> <font color='blue'>soon</font>")}) {
        radio.ticker2().openTicker({TickerItem{message, QStringLiteral("scroll"), QString()}}, 0xFFFFFF, 0xFFCC66, 80,
                                   15000, 100);
        clock.advance(kLeadIn);
        QTextDocument rendered;
        rendered.setHtml(radio.ticker2().shownMarkup());
        const QString drawn = rendered.toPlainText().trimmed();
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_NE(ScreenReader::find(window, drawn, QAccessible::Button), nullptr) << qPrintable(drawn);
    }
}

TEST_F(TickerUiTest, TheStripDrawsNothingWhileItWaits)
{
    answerToday();
    endSplash();
    radio.ticker2().openTicker(tickers(), 0xFFFFFF, 0xFFCC66, 80, 15000, 100);
    clock.advance(kLeadIn + 100);
    ASSERT_TRUE(radio.ticker2().effect().isEmpty()) << "in the wait before the first message";
    // Frames already under way get drawn before the counting starts.
    QTest::qWait(500);
    int frames = 0;
    QObject::connect(window, &QQuickWindow::afterRendering, window, [&] { ++frames; }, Qt::DirectConnection);
    QTest::qWait(1500);
    // An animation at 60 frames a second would draw about 90 in this time.
    EXPECT_LE(frames, 2);

    // A move the logic asks for is drawn (in a couple of frames).
    clock.advance(Tickerish_Text::kWaitMs - 100 + radio.ticker2().readingTime(tickers().first()));
    ASSERT_EQ(radio.ticker2().motion(), QStringLiteral("stagefull"));
    frames = 0;
    QTest::qWait(400);
    EXPECT_GE(frames, 1);
}

} // namespace
