/*
 * Runs the ticker as a chain of effects driven by two timers. openTicker puts a blank lead-in
 * before the items; m_intDelay then fires fadeTick, which picks the first effect for the item at
 * m_b. m_effectTimer fires effectEnded, which starts the following effect until tickreset leads to
 * reset, where m_b advances and the wait begins again. Fetched announcements join the same path:
 * handleTickers restarts the cycle with the colours and timings of the last openTicker.
 */
#include "catalogue/Tickerish_Text.h"

#include "catalogue/TickerMarkup.h"
#include "controls/FontSizes.h"
#include "controls/ShownText.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/XmlNode.h"

#include <algorithm>

namespace {

QString colourName(uint rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

const QString prestage1 = QStringLiteral("prestage1");
const QString prestage2 = QStringLiteral("prestage2");
const QString stage1 = QStringLiteral("stage1");
const QString stage2 = QStringLiteral("stage2");
const QString stagefull = QStringLiteral("stagefull");
const QString tickreset = QStringLiteral("tickreset");

} // namespace

Tickerish_Text::Tickerish_Text(Platform& platform, const FontSizes& fonts, QUrl announcements)
    : m_browser(platform.browser), m_http(platform.http), m_fonts(fonts), m_announcements(std::move(announcements)),
      m_intDelay(platform.clock.createTimer(false, [this] { fadeTick(); })),
      m_effectTimer(platform.clock.createTimer(false, [this] { effectEnded(); }))
{
    // The message on show takes a new font size at once: a resized window
    // would otherwise cut it until the next message.
    connect(&fonts, &FontSizes::userbodyfontChanged, this, [this] {
        // Until the first openTicker the list is empty and showItem would have no item to read.
        if (!m_dropArray.isEmpty())
            showItem();
    });
}

Tickerish_Text::~Tickerish_Text()
{
    // The request's callbacks capture this, so a pending one must not outlive the object.
    if (m_request != 0)
        m_http.cancel(m_request);
}

void Tickerish_Text::openTicker(const QList<TickerItem>& items, uint ucolor, uint ocolor, int characterpause,
                                int itempause, int fadetime)
{
    m_intDelay->stop();
    // A running effect stops too: the new cycle starts at its own lead-in.
    m_effectTimer->stop();
    setMotion({});
    setEffect({});
    m_b = 0;
    m_ucolor = ucolor;
    m_ocolor = ocolor;
    m_characterpause = characterpause;
    m_itempause = itempause;
    m_fadetime = fadetime;
    // The lead-in keeps the list from being empty, so index 0 is valid even when items is empty.
    m_dropArray = QList<TickerItem>{{QString(), QStringLiteral("pre"), QString()}} + items;
    showItem();
    m_intDelay->start(0);
}

void Tickerish_Text::showItem()
{
    const TickerItem& item = m_dropArray.at(m_b);
    const QString markup = tickerMarkup(tickerFontSize(m_fonts.userbodyfont()), item.message);
    const QString colour = colourName(item.url.isEmpty() ? m_ucolor : m_ocolor);
    // fadeTick calls this again for the item reset has already put in place; unchanged markup and
    // colour then signal nothing.
    if (markup == m_htmlTextAsHTML && colour == m_textColor)
        return;
    m_htmlTextAsHTML = markup;
    m_textColor = colour;
    Q_EMIT htmlTextAsHTMLChanged();
}

void Tickerish_Text::fadeTick()
{
    showItem();
    const QString& spantype = m_dropArray.at(m_b).spantype;
    play(spantype == u"full" ? stagefull : spantype == u"pre" ? prestage1 : stage1);
}

void Tickerish_Text::reset()
{
    setMotion({});
    setEffect({});
    // After the last item the index wraps to the lead-in: with two messages m_b runs 0, 1, 2, 0.
    m_b = m_b < m_dropArray.size() - 1 ? m_b + 1 : 0;
    showItem();
    m_intDelay->start(kWaitMs);
}

int Tickerish_Text::readingTime(const TickerItem& item) const
{
    const qint64 perCharacter = qint64(::shownText(item.message).size()) * m_characterpause;
    // The upper bound is raised to at least kMinReadingMs because clamp needs ordered bounds. At
    // 100 ms a character, 50 characters give 5000 ms; an itempause of 4000 cuts that to 4000, and
    // one of 2000 yields 3000.
    return int(std::clamp<qint64>(perCharacter, kMinReadingMs, std::max(kMinReadingMs, m_itempause)));
}

Tickerish_Text::Effect Tickerish_Text::effectNamed(const QString& name) const
{
    const TickerItem& item = m_dropArray.at(m_b);
    if (name == prestage1)
        return {name, 0, kStripInMs};
    if (name == prestage2)
        return {name, 0, kLeadInMs};
    if (name == stage1)
        return {name, 0, readingTime(item)}; // a text wider than the strip scrolls to its end meanwhile
    if (name == stage2)
        return {name, 0, kLeaveMs};
    if (name == stagefull)
        return {name, readingTime(item), kRiseMs};
    return {tickreset, 0, m_fadetime};
}

void Tickerish_Text::play(const QString& name)
{
    const Effect effect = effectNamed(name);
    setEffect(effect.name);
    m_holding = effect.holdMs > 0;
    setMotion({});
    // During a hold the motion stays empty; effectEnded starts the move once the hold runs out.
    if (m_holding) {
        m_effectTimer->start(effect.holdMs);
        return;
    }
    startMotion(effect);
}

void Tickerish_Text::startMotion(const Effect& effect)
{
    // Every drawn frame redraws the whole window: the view draws each move
    // quickly, and the text then stands still until the effect ends.
    setMotionDuration(std::min(effect.moveMs, kDrawnMoveMs));
    setMotion(effect.name);
    // The timer runs the uncapped length: for stagefull the view moves for 32 ms, but the next
    // effect follows only after 600.
    m_effectTimer->start(effect.moveMs);
}

void Tickerish_Text::effectEnded()
{
    if (m_holding) {
        m_holding = false;
        // This expiry ended only the hold. m_b changes only between effects, so looking the effect
        // up again by name uses the same item.
        startMotion(effectNamed(m_effect));
        return;
    }
    if (m_effect == prestage1)
        play(prestage2);
    else if (m_effect == stage1)
        play(stage2);
    else if (m_effect == prestage2 || m_effect == stage2 || m_effect == stagefull)
        play(tickreset);
    else
        reset();
}

void Tickerish_Text::gotoTick()
{
    if (m_dropArray.isEmpty())
        return;
    const QString& url = m_dropArray.at(m_b).url;
    if (!url.isEmpty() && browsableUrl(url))
        m_browser.open(url);
}

QString Tickerish_Text::shownText() const
{
    return safeTickerText(m_htmlTextAsHTML);
}

QString Tickerish_Text::shownMarkup() const
{
    return safeTickerMarkup(m_htmlTextAsHTML);
}

void Tickerish_Text::gettickers()
{
    if (m_request != 0)
        return;
    m_request = m_http.get(
        m_announcements, [this](const XmlNode& root) {
            m_request = 0;
            handleTickers(root);
        },
        [this](const HttpFailure&) { m_request = 0; });
}

void Tickerish_Text::handleTickers(const XmlNode& answer)
{
    // A foreign or empty answer leaves the running cycle and the earlier announcements as they
    // are.
    if (answer.name() != u"items")
        return;
    QList<TickerItem> items;
    for (const XmlNode& item : answer.children(u"item"))
        items << TickerItem{item.child(u"message").text(), item.child(u"spantype").text(), item.child(u"url").text()};
    if (items.isEmpty())
        return;
    m_announcementArray = items;
    openTicker(m_announcementArray, m_ucolor, m_ocolor, m_characterpause, m_itempause, m_fadetime);
}
