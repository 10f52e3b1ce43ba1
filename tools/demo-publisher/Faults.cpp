/*
 * Turns the fault terms of a request, such as "slow:200,rate:20000", into a Faults value. The path
 * splitter cuts the terms out of the path and decodes them, the parser takes them apart at the
 * commas, and each term then sets one field. One bad term rejects the whole text, so a caller gets
 * either all the faults asked for or none. Faults from two parts of a request are combined by
 * merging.
 */
#include "Faults.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// Small enough that a wait, once checked, fits the int fields it is stored in.
constexpr long long maxWaitMs = 60'000;
// A padded document is built whole in memory.
constexpr long long maxPadBytes = 256LL << 20;

// The whole text must be a number within the bounds. Empty text, "12x", " 5", "+5" and values that
// overflow all give std::nullopt.
std::optional<long long> number(std::string_view text, long long min, long long max)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// On false the field may already have been reset, so the caller must discard the Faults.
bool applyTerm(Faults& faults, std::string_view term)
{
    // Splits at the first colon only, so an address keeps its own colons.
    const std::size_t colon = term.find(':');
    const std::string_view name = term.substr(0, colon);
    const std::string_view argument = colon == std::string_view::npos ? std::string_view() : term.substr(colon + 1);
    const bool bare = colon == std::string_view::npos;
    auto wait = [&](int& target) {
        const auto ms = number(argument, 0, maxWaitMs);
        if (ms)
            target = int(*ms);
        return ms.has_value();
    };
    // Zero is a valid count: "drop:0" sets the field to 0, which differs from leaving it unset.
    auto count = [&](std::optional<long long>& target) {
        target = number(argument, 0, 1LL << 40);
        return target.has_value();
    };
    if (name == "slow")
        return wait(faults.slowMs);
    if (name == "stall")
        return wait(faults.stallMs);
    if (name == "rate") {
        // Starts at 1 because a rate of 0 stands for "not given", here and in merge().
        const auto rate = number(argument, 1, 1LL << 40);
        faults.rate = rate.value_or(0);
        return rate.has_value();
    }
    if (name == "drop")
        return count(faults.dropAfter);
    if (name == "short")
        return count(faults.shortAfter);
    if (name == "redirect" || name == "link") {
        (name == "redirect" ? faults.redirect : faults.link) = std::string(argument);
        return !argument.empty();
    }
    if (name == "length") {
        faults.announcedLength = number(argument, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
        return faults.announcedLength.has_value();
    }
    if (name == "pad") {
        faults.pad = number(argument, 0, maxPadBytes);
        return faults.pad.has_value();
    }
    if (name == "partial") {
        faults.partial = number(argument, 1, 1LL << 40);
        return faults.partial.has_value();
    }
    bool* flag = name == "nolength" ? &faults.noLength
        : name == "noranges"        ? &faults.noRanges
        : name == "chunked"         ? &faults.chunked
        : name == "malformed"       ? &faults.malformed
        : name == "truncated"       ? &faults.truncated
        : name == "500"             ? &faults.serverError
        : name == "html"            ? &faults.html
        : name == "empty"           ? &faults.empty
        : name == "gzip"            ? &faults.gzip
                                    : nullptr;
    // A flag takes no argument, so "gzip:1" and even "gzip:" are refused.
    if (!flag || !bare)
        return false;
    *flag = true;
    return true;
}

} // namespace

// Flags add up and the longer wait wins, but for the other values `other` replaces what is here
// when it gives one. Merging slow:50,rate:500 into slow:200,rate:1000 leaves slow 200 and rate
// 500.
void Faults::merge(const Faults& other)
{
    slowMs = std::max(slowMs, other.slowMs);
    rate = other.rate ? other.rate : rate;
    dropAfter = other.dropAfter ? other.dropAfter : dropAfter;
    shortAfter = other.shortAfter ? other.shortAfter : shortAfter;
    noLength = noLength || other.noLength;
    noRanges = noRanges || other.noRanges;
    chunked = chunked || other.chunked;
    stallMs = std::max(stallMs, other.stallMs);
    malformed = malformed || other.malformed;
    truncated = truncated || other.truncated;
    serverError = serverError || other.serverError;
    html = html || other.html;
    empty = empty || other.empty;
    partial = other.partial ? other.partial : partial;
    gzip = gzip || other.gzip;
    redirect = other.redirect ? other.redirect : redirect;
    announcedLength = other.announcedLength ? other.announcedLength : announcedLength;
    pad = other.pad ? other.pad : pad;
    link = other.link ? other.link : link;
}

// Empty text gives no faults, and a comma at the end is accepted, but an empty term before a comma
// is an error. When a value term is repeated, the last one counts.
std::optional<Faults> parseFaults(std::string_view text)
{
    Faults faults;
    while (!text.empty()) {
        // An address may hold commas (a data: URL): it takes the rest of the text.
        const bool address = text.starts_with("redirect:") || text.starts_with("link:");
        const std::size_t comma = address ? std::string_view::npos : text.find(',');
        if (!applyTerm(faults, text.substr(0, comma)))
            return std::nullopt;
        // Without this check npos + 1 would wrap to 0 and the loop would read the same text
        // forever.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return faults;
}

// "/fault/slow:200/feed.xml" gives the path "/feed.xml" and a wait of 200 ms. A path without the
// prefix comes back unchanged, with no faults.
std::optional<FaultRoute> splitFaultPrefix(std::string_view path)
{
    constexpr std::string_view prefix = "/fault/";
    if (!path.starts_with(prefix))
        return FaultRoute { std::string(path), {} };
    const std::string_view rest = path.substr(prefix.size());
    // The first slash ends the terms, and decoding comes after this split, so an address among the
    // terms must write its slashes as %2F.
    const std::size_t slash = rest.find('/');
    // Clients may percent-encode the ":" and "," of the terms.
    const std::string_view terms = rest.substr(0, slash);
    const std::optional<Faults> faults
        = parseFaults(QByteArray::fromPercentEncoding(QByteArray(terms.data(), qsizetype(terms.size()))).toStdString());
    if (!faults || slash == std::string_view::npos)
        return std::nullopt;
    return FaultRoute { std::string(rest.substr(slash)), *faults };
}
