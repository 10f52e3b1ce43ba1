#pragma once

#include <QByteArray>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class Body;

// What a route answers, before faults, ranges and pacing are applied.
struct Reply
{
    enum class Kind {
        Document, // an XML document made for the request; malformed/truncated apply
        Audio,    // an episode file; the publisher's --rate applies
        Other,
    };

    int status = 200;
    Kind kind = Kind::Other;
    std::string contentType = "text/plain; charset=utf-8";
    QByteArray document;        // the body, unless `file` is set
    std::shared_ptr<Body> file; // a file to send
    std::vector<std::pair<std::string, std::string>> headers;
    bool logged = true;

    [[nodiscard]] static Reply text(int status, const QByteArray& text);
    [[nodiscard]] static Reply page(const QByteArray& html);
    [[nodiscard]] static Reply xml(const QByteArray& document, std::string contentType = "application/xml; charset=utf-8");
};
