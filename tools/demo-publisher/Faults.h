#pragma once

#include <optional>
#include <string>
#include <string_view>

// Misbehaviour asked for by one request, so that tests can show how the app
// copes. Written as comma-separated terms, e.g. "slow:200,rate:20000":
//   slow:MS      wait MS before answering
//   rate:BPS     send the body at BPS bytes a second
//   drop:N       reset the connection after N body bytes
//   short:N      announce the full Content-Length, send N bytes, close
//   nolength     no Content-Length; the body ends when the connection closes
//   noranges     Range headers ignored: always the whole body with 200
//   chunked      no Content-Length; chunked transfer encoding
//   stall:MS     send the headers, then nothing for MS, then close
//   malformed    an XML document that is not well-formed
//   truncated    an XML document cut off half-way (with a matching Content-Length)
//   500          answer 500 Internal Server Error
//   html         answer 200 with a short HTML page instead, as a captive portal does
//   empty        answer 200 with an empty body
//   partial:N    answer 206 with the first N bytes, whatever range was asked for
//   gzip         send the body gzip-compressed, whatever encodings the request accepts
//   redirect:URL answer 302 with Location URL ("loop": the request's own target)
//   length:N     announce Content-Length N (any integer, even negative), send the body, close
//   pad:N        an XML document grown by a comment of N bytes
//   link:URL     an XML document whose every <link> holds URL
// A term with an address comes last: it takes the rest of the text, commas included.
// Waits are capped at a minute, so no request holds the server for long.
struct Faults
{
    int slowMs = 0;
    long long rate = 0;
    std::optional<long long> dropAfter;
    std::optional<long long> shortAfter;
    bool noLength = false;
    bool noRanges = false;
    bool chunked = false;
    int stallMs = 0;
    bool malformed = false;
    bool truncated = false;
    bool serverError = false;
    bool html = false;
    bool empty = false;
    std::optional<long long> partial;
    bool gzip = false;
    std::optional<std::string> redirect;
    std::optional<long long> announcedLength;
    std::optional<long long> pad;
    std::optional<std::string> link;

    // Adds the terms of another request part (a path prefix and a query may both give some).
    void merge(const Faults& other);
};

// std::nullopt for an unknown term or a bad number.
[[nodiscard]] std::optional<Faults> parseFaults(std::string_view text);

// A request path with its fault prefix ("/fault/TERMS/...") taken off.
struct FaultRoute
{
    std::string path;
    Faults faults;
};

// std::nullopt when the prefix holds a bad term.
[[nodiscard]] std::optional<FaultRoute> splitFaultPrefix(std::string_view path);
