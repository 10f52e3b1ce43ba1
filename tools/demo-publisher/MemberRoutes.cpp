/*
 * Answers the member server's requests. The three service paths behave alike: a POST body is
 * parsed into credentials, the member directory judges them, and the verdict goes back as XML, for
 * a refusal as well as for a success. Audio is passed to fileReply, and everything else gets a
 * 404.
 */
#include "MemberRoutes.h"

#include "Publisher.h"
#include "PublisherPaths.h"
#include "StaticFiles.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

// Fields the body does not supply stay empty. An empty login matches no member, because the
// directory drops such entries when loading.
struct Credentials
{
    QString username;
    QString password;
};

// Credentials come only from an application/x-www-form-urlencoded body, never
// from the URL, where they would end up in logs and histories.
Credentials credentialsOf(const httplib::Request& request)
{
    Credentials credentials;
    // Only the start is compared, so a charset parameter after the type is accepted.
    if (!request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
        return credentials;
    const QByteArray body = QByteArray::fromStdString(request.body);
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = pair.left(equals);
        // In a form body "+" stands for a space; a real "+" comes as %2B.
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // Must come before the percent-decoding: "a%2Bb+c" becomes "a%2Bb c" and then "a+b c". The
        // other way round, the real plus would turn into a space as well. A repeated key
        // overwrites the earlier value.
        value.replace('+', ' ');
        if (key == "username")
            credentials.username = QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        else if (key == "password")
            credentials.password = QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return credentials;
}

QByteArray writeVerdict(const MemberVerdict& verdict)
{
    const auto yesNo = [](bool value) { return value ? u"yes"_s : u"no"_s; };
    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(u"member"_s);
    xml.writeTextElement(u"returnMe"_s, verdict.accepted ? u"1"_s : u"0"_s);
    // Empty unless accepted, as check fills it in only for the right password. A known login with
    // a wrong password therefore gives 0, no subscriptions, "yes" and "no".
    xml.writeTextElement(u"subscriptions"_s, verdict.subscriptions);
    xml.writeTextElement(u"ug"_s, yesNo(verdict.nameKnown));
    xml.writeTextElement(u"pg"_s, yesNo(verdict.passwordRight));
    xml.writeEndDocument();
    return document;
}

bool isMemberService(std::string_view path)
{
    return path == PublisherPaths::memberCheck || path == PublisherPaths::autoCheck || path == PublisherPaths::loginUser;
}

} // namespace

Reply routeMemberRequest(Publisher& publisher, const RouteRequest& request)
{
    const std::string_view path = request.path;
    if (isMemberService(path)) {
        if (request.method != "POST") {
            Reply reply = Reply::text(405, "Method Not Allowed\n");
            reply.headers.emplace_back("Allow", "POST");
            return reply;
        }
        const Credentials credentials = credentialsOf(request.http);
        return Reply::xml(writeVerdict(publisher.members.check(credentials.username, credentials.password)));
    }
    // The method is part of the condition, so other methods on an audio path end in the 404 below,
    // not in a 405.
    if (path.starts_with(PublisherPaths::audio) && (request.method == "GET" || request.method == "HEAD"))
        return fileReply(EpisodeSetLayout::audioDir(publisher.dataDir), path.substr(PublisherPaths::audio.size()), ".mp4",
                         "audio/mp4", Reply::Kind::Audio);
    return Reply::text(404, "Not Found\n");
}
