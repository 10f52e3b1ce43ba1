/*
 * Works out feeds for a given day, with each item derived from its date alone and the episodes at
 * hand. The constructor sorts the episodes by programme, and the item methods pick one by the day
 * number. The archive methods then alter some of these items, and lookup rebuilds the feeds to
 * search them. Check isUsable before asking for feeds, because picking an episode divides by the
 * length of its list.
 */
#include "Catalogue.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString dispatchTitle = u"Daybreak Dispatch"_s;
const QString firesideTitle = u"Fireside"_s;
const QString archiveTitle = u"Archive"_s;

constexpr int dailyCount = 14;
constexpr int firesideCount = 8;
constexpr int archiveCount = 60;

// The archive's special items are chosen by their day, so that an episode
// keeps its shape from one day to the next.
constexpr qint64 specialCycle = 13;
// The turns are remainders of the day number divided by specialCycle. They must differ, as they
// label cases of one switch, and stay below 13 to be reached.
constexpr qint64 memberOnlyTurn = 0;
constexpr qint64 oneChapterTurn = 3;
constexpr qint64 noChaptersTurn = 6;
constexpr qint64 emptyChaptersTurn = 9;
// Fridays are 7 days apart and 7 shares no factor with 5, so exactly one Friday in five has
// remainder 0.
constexpr qint64 benchmarkCycle = 5;

QDate lastFriday(QDate day)
{
    // Monday is day 1 and Friday day 5, so a Monday gives (1 - 5 + 7) % 7 = 3 days back. A Friday
    // gives 0 and stays. Adding 7 keeps the remainder from going negative.
    return day.addDays(-((day.dayOfWeek() - Qt::Friday + 7) % 7));
}

QString titled(QDate date, const QString& title)
{
    // The C locale keeps day and month names in English whatever the machine's settings.
    return QLocale::c().toString(date, u"dddd d MMMM"_s) + u": "_s + title;
}

const ManifestEpisode& turnOf(const QList<ManifestEpisode>& episodes, QDate date)
{
    return episodes.at(qsizetype(date.toJulianDay() % episodes.size()));
}

} // namespace

Catalogue::Catalogue(const EpisodeManifest& manifest)
{
    for (const ManifestEpisode& episode : manifest.episodes) {
        // The benchmark test comes first, so such an episode never joins the regular turns,
        // whatever its programme. If there are several, the last one is kept.
        if (episode.benchmark)
            m_benchmark = episode;
        else if (episode.programme == u"dispatch")
            m_dispatch.append(episode);
        else if (episode.programme == u"fireside")
            m_fireside.append(episode);
    }
}

bool Catalogue::isUsable() const
{
    return !m_dispatch.isEmpty() && !m_fireside.isEmpty();
}

FeedItem Catalogue::dispatchItem(QDate date) const
{
    const ManifestEpisode& episode = turnOf(m_dispatch, date);
    return FeedItem { u"DBD-"_s + date.toString(u"yyyyMMdd"_s), titled(date, episode.title), date, episode };
}

FeedItem Catalogue::firesideItem(QDate date) const
{
    const ManifestEpisode& episode = turnOf(m_fireside, date);
    return FeedItem { u"FIR-"_s + date.toString(u"yyyyMMdd"_s), titled(date, episode.title), date, episode };
}

FeedChannel Catalogue::today(QDate day) const
{
    return FeedChannel { dispatchTitle, { dispatchItem(day) } };
}

FeedChannel Catalogue::daily(QDate day) const
{
    FeedChannel channel { dispatchTitle, {} };
    for (int i = 0; i < dailyCount; ++i)
        channel.items.append(dispatchItem(day.addDays(-i)));
    return channel;
}

FeedChannel Catalogue::fireside(QDate day) const
{
    FeedChannel channel { firesideTitle, {} };
    const QDate friday = lastFriday(day);
    for (int i = 0; i < firesideCount; ++i)
        channel.items.append(firesideItem(friday.addDays(-7 * i)));
    return channel;
}

FeedChannel Catalogue::archive(QDate day) const
{
    // Older than the daily and the Fireside lists, newest first.
    FeedChannel channel { archiveTitle, {} };
    // Both lists resume right after the other feeds: daily covers the day and the 13 before it,
    // fireside the 8 latest Fridays.
    QDate dispatchDay = day.addDays(-dailyCount);
    QDate friday = lastFriday(day).addDays(-7 * firesideCount);
    while (channel.items.size() < archiveCount) {
        // On equal dates the Dispatch goes first; its day then moves back, so that Friday's
        // Fireside follows next.
        if (friday > dispatchDay) {
            channel.items.append(archivedFireside(friday));
            friday = friday.addDays(-7);
        } else {
            channel.items.append(archivedDispatch(dispatchDay));
            dispatchDay = dispatchDay.addDays(-1);
        }
    }
    return channel;
}

FeedItem Catalogue::archivedDispatch(QDate date) const
{
    FeedItem item = dispatchItem(date);
    switch (date.toJulianDay() % specialCycle) {
    case memberOnlyTurn:
        item.memberOnly = true;
        // Built from the episode's title, since item.title already carries the date.
        item.title = titled(date, u"Members&apos; extra: "_s + item.episode.title);
        break;
    case oneChapterTurn: item.chapters = ChapterShape::One; break;
    case noChaptersTurn: item.chapters = ChapterShape::NoElement; break;
    case emptyChaptersTurn: item.chapters = ChapterShape::EmptyElement; break;
    default: break;
    }
    return item;
}

FeedItem Catalogue::archivedFireside(QDate date) const
{
    FeedItem item = firesideItem(date);
    // The episode and title are replaced, but the GUID and date stay those of the Friday.
    if (m_benchmark && date.toJulianDay() % benchmarkCycle == 0) {
        item.episode = *m_benchmark;
        item.title = titled(date, m_benchmark->title);
    }
    return item;
}

FeedChannel Catalogue::lookup(QDate day, const QString& guid) const
{
    // The archive shares no dates with the daily or Fireside lists, so a GUID cannot match both a
    // plain item and its altered form.
    for (const FeedChannel& channel : { today(day), daily(day), fireside(day), archive(day) }) {
        const auto found = std::find_if(channel.items.begin(), channel.items.end(),
                                        [&guid](const FeedItem& item) { return item.guid == guid; });
        if (found != channel.items.end())
            return FeedChannel { found->episode.programmeTitle, { *found } };
    }
    return FeedChannel { dispatchTitle, {} };
}
