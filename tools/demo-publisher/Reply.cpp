/*
 * Builds ready-made answers: page() starts from text() and changes just the content type, while
 * xml() also marks the reply as a Document.
 */
#include "Reply.h"

Reply Reply::text(int status, const QByteArray& text)
{
    Reply reply;
    reply.status = status;
    reply.document = text;
    return reply;
}

Reply Reply::page(const QByteArray& html)
{
    Reply reply = text(200, html);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

Reply Reply::xml(const QByteArray& document, std::string contentType)
{
    Reply reply;
    reply.kind = Kind::Document;
    reply.contentType = std::move(contentType);
    reply.document = document;
    return reply;
}
