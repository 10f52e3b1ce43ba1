/*
 * Answers every request of one listener: handle reads the faults and obtains a Reply, and send
 * turns that into headers and a body. In send the order carries meaning: the document is altered
 * first, then emptied or compressed, and only then are framing and ranges chosen, so sizes count
 * the bytes really sent. Requests run on pool threads at the same time; they share the members,
 * which handle and send do not change apart from adding to the log. bind must succeed before
 * listen is called.
 */
#include "HttpFront.h"

#include "Body.h"
#include "Delivery.h"
#include "Faults.h"
#include "Gzip.h"
#include "RequestLog.h"

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int threadCount = 32;
constexpr std::size_t maxRequestBody = 64 * 1024;

// What a hotel network's login page answers in place of any address.
constexpr char captivePage[] = "<html><body>Please log in to this network.</body></html>\n";

// The "fault" parameter of a query string, percent-decoded; empty when absent.
std::string faultParameter(std::string_view query)
{
    // The key must start a pair, so "nofault=x" is passed over. For "a=1&fault=x" the first round
    // drops "a=1" and the second returns "x"; with several matches the first wins.
    constexpr std::string_view key = "fault=";
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (pair.starts_with(key))
            return QByteArray::fromPercentEncoding(QByteArray(pair.substr(key.size()).data(), qsizetype(pair.size() - key.size()))).toStdString();
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return {};
}

// An end tag renamed early in the document: not well-formed from there on.
QByteArray malformed(QByteArray document)
{
    const qsizetype at = document.indexOf("</");
    // "<a></a>" becomes "<a></x-a>". A document without an end tag gets a lone "<" at its end
    // instead.
    return at < 0 ? document + "<" : document.insert(at + 2, "x-");
}

// Cut after the first tag that closes past the middle, so the rest is
// well-formed but the document never ends (and no UTF-8 sequence is split).
QByteArray truncated(const QByteArray& document)
{
    // In "<a><b>text</b></a>", 18 bytes long, the search starts at 9 and finds the ">" at 13,
    // which leaves "<a><b>text</b>". Without such a tag the cut falls at the middle.
    const qsizetype at = document.indexOf('>', document.size() / 2);
    return document.left(at < 0 ? document.size() / 2 : at + 1);
}

// Grown by one comment of `bytes` bytes in front of the document element.
QByteArray padded(QByteArray document, long long bytes)
{
    // An XML declaration may only stand at the very start, so the comment goes in behind it.
    const qsizetype declarationEnd = document.startsWith("<?xml") ? document.indexOf("?>") + 2 : 0;
    // The comment marks take 7 bytes themselves: 100 asks for 93 filler bytes. Anything below 7
    // still adds the empty comment of 7 bytes.
    const qsizetype filler = std::max<qsizetype>(0, qsizetype(bytes) - 7);
    return document.insert(declarationEnd, "<!--" + QByteArray(filler, 'x') + "-->");
}

// Every <link> of the document holding `address` instead.
QByteArray relinked(const QByteArray& document, const std::string& address)
{
    static const QRegularExpression link(QStringLiteral("<link>[^<]*</link>"));
    // Escaping keeps the document well-formed when the address holds an "&", as between query
    // parameters.
    const QString replacement = QStringLiteral("<link>%1</link>").arg(QString::fromStdString(address).toHtmlEscaped());
    return QString::fromUtf8(document).replace(link, replacement).toUtf8();
}

} // namespace

HttpFront::HttpFront(std::string name, RequestLog& log, long long audioRate, Router router)
    : m_name(std::move(name))
    , m_log(log)
    , m_audioRate(audioRate)
    , m_router(std::move(router))
{
    // Slow and stalled answers each hold a thread; the default pool is small.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(threadCount); };
    m_server.set_payload_max_length(maxRequestBody);
    // The handler holds `this`, so the object must stay at its address for as long as the server
    // runs.
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    // The pattern leaves the choice of path to the router. The library hands HEAD requests to the
    // Get handler, so they need no line of their own.
    m_server.Get(".*", handler);
    m_server.Post(".*", handler);
    m_server.Put(".*", handler);
    m_server.Delete(".*", handler);
    m_server.Patch(".*", handler);
    m_server.Options(".*", handler);
}

int HttpFront::bind(int port)
{
    // For port 0 the library returns the port it found; bind_to_port only reports success, so the
    // requested number is returned.
    if (port == 0)
        return m_server.bind_to_any_port("127.0.0.1");
    return m_server.bind_to_port("127.0.0.1", port) ? port : -1;
}

void HttpFront::listen()
{
    m_server.listen_after_bind();
}

void HttpFront::handle(const httplib::Request& request, httplib::Response& response)
{
    // The raw target is split here because the library's own path is already decoded, while routes
    // expect it as sent.
    const std::string_view target = request.target;
    const std::size_t queryAt = target.find('?');
    const std::optional<FaultRoute> route = splitFaultPrefix(target.substr(0, queryAt));
    const std::optional<Faults> queryFaults
        = parseFaults(queryAt == std::string_view::npos ? std::string() : faultParameter(target.substr(queryAt + 1)));
    // An unknown fault ends the request before the router runs, and the 400 itself is sent without
    // faults.
    if (!route || !queryFaults) {
        send(request, response, Reply::text(400, "Unknown fault. See the publisher's README for the syntax.\n"), {});
        return;
    }
    Faults faults = route->faults;
    faults.merge(*queryFaults);
    // The wait comes before the answer is chosen, so it also delays redirects and error pages, and
    // the pool thread is held meanwhile.
    if (faults.slowMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.slowMs));
    if (faults.redirect) {
        Reply redirect = Reply::text(302, "Found\n");
        // For "loop" the whole target is sent back, fault included, so a client that follows it
        // meets the same redirect again.
        redirect.headers.emplace_back("Location", *faults.redirect == "loop" ? request.target : *faults.redirect);
        send(request, response, std::move(redirect), {});
        return;
    }
    // A server error wins over the login page. In both cases the router is not called, so the
    // request has none of its effects, such as clearing the log.
    Reply reply = faults.serverError ? Reply::text(500, "Internal Server Error\n")
        : faults.html                ? Reply::page(captivePage)
                                     : m_router(RouteRequest { request.method, route->path, request });
    send(request, response, std::move(reply), faults);
}

void HttpFront::send(const httplib::Request& request, httplib::Response& response, Reply reply, const Faults& faults)
{
    if (reply.kind == Reply::Kind::Document) {
        if (faults.malformed)
            reply.document = malformed(reply.document);
        if (faults.truncated)
            reply.document = truncated(reply.document);
        // Padding follows the cut, so the middle is measured without the filler.
        if (faults.pad)
            reply.document = padded(reply.document, *faults.pad);
        if (faults.link)
            reply.document = relinked(reply.document, *faults.link);
    }
    std::shared_ptr<Body> body = reply.file ? reply.file : std::make_shared<MemoryBody>(reply.document);
    // Error answers keep their body. This precedes compression, so with both faults gzip is given
    // the empty body.
    if (reply.status == 200 && faults.empty)
        body = std::make_shared<MemoryBody>(QByteArray());
    if (reply.status == 200 && faults.gzip) {
        // The body is compressed whole because its final size is needed below for the length and
        // for ranges.
        QByteArray whole(qsizetype(body->size()), Qt::Uninitialized);
        const std::optional<QByteArray> compressed
            = body->read(0, whole.data(), body->size()) ? gzip(whole) : std::nullopt;
        if (!compressed) {
            // No faults are passed on, so compression is not tried again. Nothing has been logged
            // yet, and the request is recorded once, as a 500.
            send(request, response, Reply::text(500, "Cannot compress the body\n"), {});
            return;
        }
        body = std::make_shared<MemoryBody>(*compressed);
        reply.headers.emplace_back("Content-Encoding", "gzip");
    }
    // Chunked wins over the others. An announced length may differ from the real one, so it goes
    // out as a plain header while the end of the connection ends the body.
    const Framing framing = faults.chunked                               ? Framing::Chunked
        : faults.noLength || faults.announcedLength.has_value() ? Framing::CloseDelimited
                                                                : Framing::Length;
    if (faults.announcedLength)
        reply.headers.emplace_back("Content-Length", std::to_string(*faults.announcedLength));
    // Both ends are inclusive: 10 bytes give 0 to 9, and an empty body gives 0 to -1, which counts
    // as no bytes.
    ByteRange window { 0, body->size() - 1 };
    int status = reply.status;

    // cpp-httplib 0.11 cuts ranges itself but neither clips a range to the
    // body nor answers 416, so ranges are served here and its parsed copy is
    // dropped (the request object is the library's own, not a constant).
    const_cast<httplib::Request&>(request).ranges.clear();
    // Under any other framing or status a Range header is ignored and the whole body goes out.
    if (status == 200 && framing == Framing::Length && !faults.noRanges) {
        response.set_header("Accept-Ranges", "bytes");
        // The partial fault answers with a part whether or not one was asked for: 100 of 1000
        // bytes gives 0 to 99, and 100 of 50 is limited to 0 to 49.
        const RangeRequest range = faults.partial && body->size() > 0
            ? RangeRequest { RangeKind::Part, ByteRange { 0, std::min(*faults.partial, body->size()) - 1 } }
            : parseRange(request.get_header_value("Range"), body->size());
        const std::string size = std::to_string(body->size());
        if (range.kind == RangeKind::Unsatisfiable) {
            status = 416;
            // The empty window makes the 416 go out without a body; its Content-Range still tells
            // the client the full size.
            window = ByteRange { 0, -1 };
            response.set_header("Content-Range", "bytes */" + size);
        } else if (range.kind == RangeKind::Part) {
            status = 206;
            window = range.range;
            response.set_header("Content-Range",
                                "bytes " + std::to_string(window.first) + '-' + std::to_string(window.last) + '/' + size);
        }
    }
    for (const auto& [name, value] : reply.headers)
        response.set_header(name, value);
    response.status = status;
    // Recorded before the body is sent, so a transfer that is later dropped or stalled still shows
    // the status it started with.
    if (reply.logged)
        m_log.record(m_name, request.method, request.target, status);

    // Without bytes to send there is no delivery plan, so pace, drop and stall faults have no
    // effect here.
    if (window.length() <= 0) {
        response.set_content("", reply.contentType);
        return;
    }
    // A rate fault overrides the listener's own rate, which applies to audio only; 0 means no
    // limit.
    const long long rate = faults.rate > 0 ? faults.rate : reply.kind == Reply::Kind::Audio ? m_audioRate : 0;
    attachBody(response, reply.contentType,
               DeliveryPlan { body, window, framing, rate, faults.dropAfter, faults.shortAfter, faults.stallMs,
                              request.local_port, request.remote_port });
}
