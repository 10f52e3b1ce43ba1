#pragma once

#include <string_view>

// One range of a body: the first and the last byte, both included.
struct ByteRange
{
    long long first = 0;
    long long last = 0;

    [[nodiscard]] long long length() const { return last - first + 1; }
};

enum class RangeKind {
    Whole,         // no Range header, or one that is ignored (other units, bad syntax, several ranges)
    Part,          // one satisfiable range: 206
    Unsatisfiable, // 416
};

struct RangeRequest
{
    RangeKind kind = RangeKind::Whole;
    ByteRange range;
};

// Reads a Range header against a body of `size` bytes; a range reaching past
// the end is cut to the end.
[[nodiscard]] RangeRequest parseRange(std::string_view header, long long size);
