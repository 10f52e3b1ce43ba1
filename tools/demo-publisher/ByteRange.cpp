/*
 * Turns the text of a Range header into one inclusive byte range, cut to the body's size. Text
 * that cannot be used gives the default result, Whole, while a well-formed range with nothing to
 * send gives Unsatisfiable.
 */
#include "ByteRange.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

std::optional<long long> number(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

RangeRequest parseRange(std::string_view header, long long size)
{
    constexpr std::string_view unit = "bytes=";
    if (!header.starts_with(unit))
        return {};
    const std::string_view ranges = header.substr(unit.size());
    const std::size_t dash = ranges.find('-');
    if (dash == std::string_view::npos || ranges.find(',') != std::string_view::npos)
        return {};
    const std::string_view firstText = ranges.substr(0, dash);
    const std::string_view lastText = ranges.substr(dash + 1);

    if (firstText.empty()) { // "-N": the last N bytes
        const std::optional<long long> suffix = number(lastText);
        if (!suffix)
            return {};
        if (*suffix == 0 || size == 0)
            return { RangeKind::Unsatisfiable, {} };
        // For 100 bytes, "-30" gives 70 to 99, and "-500" is held at 0, so it gives the whole
        // body.
        return { RangeKind::Part, { std::max(0LL, size - *suffix), size - 1 } };
    }
    const std::optional<long long> first = number(firstText);
    const std::optional<long long> last = lastText.empty() ? std::optional<long long>(size - 1) : number(lastText);
    if (!first || !last)
        return {};
    // This comes before the order check: for "200-" and 100 bytes, last is 99, and the order check
    // would answer Whole instead of Unsatisfiable.
    if (*first >= size)
        return { RangeKind::Unsatisfiable, {} };
    if (*last < *first)
        return {};
    return { RangeKind::Part, { *first, std::min(*last, size - 1) } };
}
