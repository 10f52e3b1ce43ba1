#pragma once

#include "catalogue/TickerItem.h"
#include "controls/Property.h"
#include "platform/HttpClient.h"

#include <QObject>
#include <QUrl>

#include <memory>

class Browser;
class Clock;
class FontSizes;
class Timer;
struct Platform;

// The news ticker: a strip that shows short messages one at a time, each
// through a sequence of move effects, in an endless cycle. Tapping it opens
// the link of the message on show. The logic times every effect and every
// wait on the clock; the view only renders the move it is asked for
// (`motion`, for `motionDuration` ms) and forwards taps to gotoTick.
class Tickerish_Text : public QObject
{
    Q_OBJECT
    // The markup on show, and the same in the form the view may render.
    Q_PROPERTY(QString htmlTextAsHTML READ htmlTextAsHTML NOTIFY htmlTextAsHTMLChanged)
    Q_PROPERTY(QString shownMarkup READ shownMarkup NOTIFY htmlTextAsHTMLChanged)
    // The message on show as plain text, as the view draws it, for screen readers.
    Q_PROPERTY(QString shownText READ shownText NOTIFY htmlTextAsHTMLChanged)
    // The message on show has a link: its text takes the other colour.
    Q_PROPERTY(QString textColor READ textColor NOTIFY htmlTextAsHTMLChanged)
    Q_PROPERTY(QString backgroundColor READ backgroundColor CONSTANT)
    // The effect playing (empty only during the waits, when the next text is
    // in place), and the move the view is to render now: an effect may hold
    // still before it moves.
    CORVANE_PROPERTY(QString, effect, setEffect);
    CORVANE_PROPERTY(QString, motion, setMotion);
    CORVANE_PROPERTY(int, motionDuration, setMotionDuration) = 0;

public:
    Tickerish_Text(Platform& platform, const FontSizes& fonts, QUrl announcements);
    ~Tickerish_Text() override;

    // Starts the cycle afresh at the blank lead-in, followed by these items.
    void openTicker(const QList<TickerItem>& items, uint ucolor, uint ocolor, int characterpause, int itempause,
                    int fadetime);
    // Opens the link of the message on show in the browser; http(s) only.
    Q_INVOKABLE void gotoTick();

    // Asks for the announcements; one request at a time.
    void gettickers();
    void handleTickers(const XmlNode& answer);
    [[nodiscard]] bool announcementsPending() const { return m_request != 0; }
    [[nodiscard]] const QList<TickerItem>& announcementArray() const { return m_announcementArray; }

    [[nodiscard]] const QString& htmlTextAsHTML() const { return m_htmlTextAsHTML; }
    [[nodiscard]] QString shownMarkup() const;
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] const QString& textColor() const { return m_textColor; }
    [[nodiscard]] static QString backgroundColor() { return QStringLiteral("#dc0d00"); }
    [[nodiscard]] const QList<TickerItem>& dropArray() const { return m_dropArray; }
    [[nodiscard]] int b() const { return m_b; }
    // How long a message stays to be read: characterpause per character shown, within bounds.
    [[nodiscard]] int readingTime(const TickerItem& item) const;

    // Effect lengths of the moves that do not depend on the message.
    static constexpr int kStripInMs = 800;
    static constexpr int kLeadInMs = 400;
    static constexpr int kLeaveMs = 500;
    static constexpr int kRiseMs = 600;
    static constexpr int kMinReadingMs = 3000;
    // The longest move the view draws: each drawn frame repaints the whole
    // window, and an idle app with the ticker running stays under 1 % of a core.
    static constexpr int kDrawnMoveMs = 32;
    // The wait between two messages, with the next one in place.
    static constexpr int kWaitMs = 2000;

Q_SIGNALS:
    void htmlTextAsHTMLChanged();

private:
    // An effect holds still for holdMs, then moves for moveMs.
    struct Effect
    {
        QString name;
        int holdMs = 0;
        int moveMs = 0;
    };
    void fadeTick();
    void reset();
    void play(const QString& name);
    void startMotion(const Effect& effect);
    void effectEnded();
    [[nodiscard]] Effect effectNamed(const QString& name) const;
    void showItem();

    Browser& m_browser;
    HttpClient& m_http;
    const FontSizes& m_fonts;
    QUrl m_announcements;
    HttpClient::RequestId m_request = 0;

    QList<TickerItem> m_announcementArray;
    QList<TickerItem> m_dropArray;
    int m_b = 0;
    QString m_htmlTextAsHTML;
    QString m_textColor;
    uint m_ucolor = 0;
    uint m_ocolor = 0;
    int m_characterpause = 0;
    int m_itempause = 0;
    int m_fadetime = 0;
    std::unique_ptr<Timer> m_intDelay;
    std::unique_ptr<Timer> m_effectTimer;
    bool m_holding = false; // the effect playing has not begun to move
};
