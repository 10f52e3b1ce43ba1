/*
 * Presents the player screen as a plain media player: status, track, rates and commands for a
 * desktop's media controls. Events of the sound player and changes of the panel's controls all end
 * in the one signal `changed`, after which a listener asks the getters again, as they compute
 * their answers from the screen on each call. Commands go through the same player and screen
 * methods, and most are refused by a false result when the panel is away or the matching button is
 * hidden. Positions are in milliseconds here but in seconds on the slider, hence the factors of
 * 1000.
 */
#include "desktop/MediaControls.h"

#include "controls/PlayerPanelControls.h"
#include "controls/ShownText.h"
#include "episodes/PodcastRecord.h"
#include "episodes/TextRules.h"
#include "events/EventNames.h"
#include "platform/Clock.h"
#include "player/PlayerScreen.h"
#include "player/PlayerSpeed.h"

#include <algorithm>
#include <cmath>

namespace {

const QList<QString> kPlayerEvents{Events::loadready, Events::loadcomplete, Events::timeread,
                                   Events::playbackcompleted, Events::play, Events::pause};

} // namespace

// m_screen is taken from m_target because the parameter has already been moved from, which
// requires m_target to be declared before m_screen.
MediaControls::MediaControls(Target target, QObject* parent) : QObject(parent), m_target(std::move(target)), m_screen(m_target.screen)
{
    for (const QString& event : kPlayerEvents)
        m_screen.player().addEventListener(event, this, &MediaControls::onPlayerEvent);

    const SoundPlayerControls& c = *m_screen.player().controls();
    const PlayerPanelControls& p = m_screen.panel();
    for (const Control* control : {&m_screen.playerview(), static_cast<const Control*>(c.playBtn()),
                                   static_cast<const Control*>(c.pauseBtn()), static_cast<const Control*>(c.resumeBtn()),
                                   static_cast<const Control*>(c.chapteraheadbut()), static_cast<const Control*>(c.chapterbackbut()),
                                   static_cast<const Control*>(c.slide()), static_cast<const Control*>(p.speedlabel()),
                                   static_cast<const Control*>(p.butt1())}) {
        // The can... methods answer from these visible and enabled states, so a change in one may
        // change what is on offer.
        connect(control, &Control::visibleChanged, this, &MediaControls::changed);
        connect(control, &Control::enabledChanged, this, &MediaControls::changed);
    }
    connect(p.butt1label(), &Label::textChanged, this, &MediaControls::changed);
    connect(p.tit(), &Label::textChanged, this, &MediaControls::changed);
    connect(p.imageDisplay1(), &ImageControl::sourceChanged, this, &MediaControls::changed);
    connect(c.slide(), &SliderControl::maximumChanged, this, &MediaControls::changed);
}

MediaControls::~MediaControls()
{
    // Removes what the constructor added, from the same list, so the player keeps no listener on a
    // destroyed object. The player must still exist at this point.
    for (const QString& event : kPlayerEvents)
        m_screen.player().removeEventListener(event, this, &MediaControls::onPlayerEvent);
}

void MediaControls::onPlayerEvent()
{
    Q_EMIT changed();
}

bool MediaControls::panelShown() const
{
    return m_screen.shown();
}

// Stopped means that the panel is not shown; with the panel shown, a silent player counts as
// Paused.
MediaControls::Status MediaControls::status() const
{
    if (!panelShown())
        return Status::Stopped;
    return m_screen.player().playing() ? Status::Playing : Status::Paused;
}

std::optional<MediaControls::Track> MediaControls::track() const
{
    if (!panelShown())
        return std::nullopt;
    const PodcastRecord& record = m_screen.chosenPodcast();
    Track track{record.myguid(), shownText(restore_forbidden2(record.mytitle())), m_screen.panel().tit()->shownText(),
                m_screen.panel().imageDisplay1()->source(), std::nullopt};
    bool isNumber = false;
    // The stored duration is text in seconds: "90" gives 90000 ms. Text that is no number, zero or
    // a negative value leaves the length unset.
    const double seconds = record.myduration().toDouble(&isNumber);
    if (isNumber && seconds > 0)
        track.lengthMs = seconds * 1000.0;
    return track;
}

double MediaControls::positionMs() const
{
    return m_screen.player().position();
}

double MediaControls::rate() const
{
    return m_screen.speed().pitchShiftFactor();
}

// Steps a fresh PlayerSpeed until a factor comes round again, so the real speed is untouched. If
// the steps were 1.0, 1.5, 0.5 and 1.0 again, the repeat would end the loop and the sorted result
// would be 0.5, 1.0, 1.5. The loop relies on the steps returning to a factor already seen.
QList<double> MediaControls::rates() const
{
    if (!m_screen.panel().speedlabel()->visible())
        return {1.0};
    // The speed button's own steps, taken on a scratch button so that the
    // device's table lives in one place.
    Label caption;
    PlayerSpeed probe(caption);
    QList<double> reached{probe.pitchShiftFactor()};
    for (;;) {
        probe.shiftSpeed(m_screen.speedRating());
        if (reached.contains(probe.pitchShiftFactor()))
            break;
        reached << probe.pitchShiftFactor();
    }
    std::sort(reached.begin(), reached.end());
    return reached;
}

// Whether the episode on the panel can be played and paused at all, not
// whether it plays now: desktop controllers skip a player that says it
// cannot play while it plays, even for reading its metadata.
bool MediaControls::canPlay() const
{
    const SoundPlayerControls& c = *m_screen.player().controls();
    return panelShown() && (c.playBtn()->visible() || c.resumeBtn()->visible() || c.pauseBtn()->visible());
}

bool MediaControls::canPause() const
{
    // Answers the same as canPlay, so it stays true while paused; pause() itself still refuses
    // when the pause button is hidden.
    return canPlay();
}

bool MediaControls::canGoNext() const
{
    return panelShown() && m_screen.player().controls()->chapteraheadbut()->visible();
}

bool MediaControls::canGoPrevious() const
{
    return panelShown() && m_screen.player().controls()->chapterbackbut()->visible();
}

bool MediaControls::canSeek() const
{
    const SliderControl& slide = *m_screen.player().controls()->slide();
    return panelShown() && slide.visible() && slide.enabled();
}

bool MediaControls::canSetRate() const
{
    const PlayerPanelControls& p = m_screen.panel();
    return panelShown() && p.barMenu()->visible() && p.speedlabel()->visible() && p.butt1()->enabled();
}

bool MediaControls::playPause()
{
    if (!canPlay())
        return false;
    m_screen.player().playPause();
    return true;
}

bool MediaControls::play()
{
    if (!panelShown())
        return false;
    SoundPlayer& player = m_screen.player();
    // The visible button tells the state. Resume is tried first, so a paused episode continues
    // through onResumeBtn rather than onPlayBtn.
    if (player.controls()->resumeBtn()->visible())
        player.onResumeBtn();
    else if (player.controls()->playBtn()->visible())
        player.onPlayBtn();
    else
        return false; // playing already
    return true;
}

bool MediaControls::pause()
{
    if (!panelShown() || !m_screen.player().controls()->pauseBtn()->visible())
        return false;
    m_screen.player().onPauseBtn();
    return true;
}

bool MediaControls::stop()
{
    if (!panelShown())
        return false;
    m_screen.goBackPlayer();
    // Success is read back from the panel after going back, not assumed.
    return !panelShown();
}

bool MediaControls::next()
{
    if (!canGoNext())
        return false;
    m_screen.player().doChapNext();
    return true;
}

bool MediaControls::previous()
{
    if (!canGoPrevious())
        return false;
    m_screen.player().doChapPrev();
    return true;
}

bool MediaControls::seekBy(double offsetMs)
{
    if (!canSeek())
        return false;
    const SliderControl& slide = *m_screen.player().controls()->slide();
    // An offset past either end lands on that end, whereas seekTo refuses such a target. With a
    // slider from 0 to 600 and the position at 590000, an offset of 30000 gives 600000 instead of
    // 620000.
    const double target = std::clamp(positionMs() + offsetMs, slide.minimum() * 1000.0, slide.maximum() * 1000.0);
    return seekTo(target);
}

bool MediaControls::seekTo(double positionMs)
{
    const SliderControl& slide = *m_screen.player().controls()->slide();
    if (!canSeek() || positionMs < slide.minimum() * 1000.0 || positionMs > slide.maximum() * 1000.0)
        return false;
    // As a drag of the slider that ends here.
    m_screen.player().seekTo(positionMs / 1000.0);
    return true;
}

bool MediaControls::setRate(double rate)
{
    // The match is exact, so `rate` has to be a value that rates() returned, not a rounded one.
    if (!canSetRate() || !rates().contains(rate))
        return false;
    // The speed can only be stepped forward, so reaching a lower rate may mean going round. The
    // count of rates limits the presses, and the loop ends even if the wanted factor never
    // appears; the last line then reports false.
    for (qsizetype presses = rates().size(); presses > 0 && m_screen.speed().pitchShiftFactor() != rate; --presses)
        m_screen.shiftSpeed();
    return m_screen.speed().pitchShiftFactor() == rate;
}

void MediaControls::quit()
{
    m_target.quit();
}

// Returns the new position when it is not where steady playing would have brought it, in either
// direction. Each call replaces the mark, so the answer covers only the time since the previous
// call and the first call has none.
std::optional<double> MediaControls::takeJump()
{
    const Mark now{positionMs(), m_target.clock.monotonicMs(), status() == Status::Playing, rate()};
    const std::optional<Mark> last = std::exchange(m_lastMark, now);
    if (!last)
        return std::nullopt;
    // The earlier mark's state and rate are taken to hold for the whole interval. From 10000 at
    // rate 1.5, 2000 ms later, 13000 is expected; from a paused mark the position should not have
    // moved.
    const double expected = last->positionMs + (last->playing ? double(now.atMs - last->atMs) * last->rate : 0.0);
    if (std::abs(now.positionMs - expected) <= kJumpToleranceMs)
        return std::nullopt;
    return now.positionMs;
}
