// A decoded feed into the records that the today feed and the lookup build,
// their chapter strings, the stored row and back, and the text rules.
#include "FuzzCheck.h"

#include "episodes/ChapterStrings.h"
#include "episodes/RecordBuilding.h"
#include "episodes/TextRules.h"
#include "platform/XmlDecoder.h"

#include <cstddef>
#include <cstdint>

namespace {

// Every chapter string has one element per chapter: the player reads them side by side.
void checkAligned(const PodcastRecord& record)
{
    // The starts set the count that the other strings are held to.
    const qsizetype count = splitChapterString(record.chapterStartString()).size();
    // A record without chapters must still split into one element, hence the minimum of 1; three
    // chapters must give three.
    FUZZ_CHECK(count == std::max<qsizetype>(1, record.mychapters().size()), "one start per chapter");
    FUZZ_CHECK(splitChapterString(record.chapterStartFormattedString()).size() == count, "formatted starts aligned");
    FUZZ_CHECK(splitChapterString(record.chapterTitleString()).size() == count, "titles aligned");
    FUZZ_CHECK(splitChapterString(record.chapterDescriptionString()).size() == count, "descriptions aligned");
    FUZZ_CHECK(chapterEntries(record).size() == count, "one entry per start");
}

void checkTextRules(const QString& text)
{
    // Covers a negative and a zero limit, one shorter than the three dots, an ordinary one, and
    // one that forces a cut by a single unit. For an empty text the last is -1.
    for (const qsizetype n : {qsizetype(-1), qsizetype(0), qsizetype(2), qsizetype(30), text.size() - 1}) {
        const QString cut = truncate(text, n);
        if (text.size() <= n) {
            FUZZ_CHECK(cut == text, "a short text stays whole");
            continue;
        }
        // With a negative limit the result has to be empty.
        FUZZ_CHECK(cut.size() <= std::max(n, qsizetype(0)), "truncate stays within n");
        // The unit four from the end sits just before the three dots. A high surrogate there would
        // have lost its other half; in a cut of 30 units it is index 26.
        if (cut.size() > 3)
            FUZZ_CHECK(!cut.at(cut.size() - 4).isHighSurrogate(), "no surrogate half before the dots");
    }
    // The result has no rule to check, so this call only looks for crashes.
    static_cast<void>(upperCase(text));
    FUZZ_CHECK(replace_forbidden(restore_forbidden(text)).size() <= text.size(), "stripping never grows a text");
    FUZZ_CHECK(restore_forbidden2(text).size() <= text.size(), "cleaning never grows a text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The byte array wraps the fuzzer's buffer without copying, which holds because the buffer
    // outlives this call.
    const XmlDecodeResult decoded
        = XmlDecoder().decode(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const XmlNode channel = decoded.root.child(u"channel");
    for (const XmlNode& item : channel.children(u"item")) {
        // Each item goes through both builders, since they must keep the chapter strings aligned
        // alike.
        const PodcastRecord today = recordFromTodayItem(channel, item, QString());
        const PodcastRecord lookedUp = recordFromLookupItem(channel, item, QStringLiteral("false"));
        checkAligned(today);
        checkAligned(lookedUp);
        // Converts the record to a bookmark row and back, then compares GUID and chapter count
        // with the record before storing.
        const PodcastRecord stored = recordFromBookmark(bookmarkFromRecord(lookedUp));
        FUZZ_CHECK(stored.myguid() == lookedUp.myguid(), "the stored row keeps the GUID");
        FUZZ_CHECK(chapterEntries(stored).size() == chapterEntries(lookedUp).size(), "the stored row keeps the chapters");
        checkTextRules(item.child(u"title").text());
        checkTextRules(item.child(u"description").text());
    }
    return 0;
}
