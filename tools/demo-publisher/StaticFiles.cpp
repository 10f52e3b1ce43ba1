/*
 * Maps a requested name to a file in one directory, checking the name before a path is made from
 * it. A bad name, a missing file and one that cannot be opened all give the same 404.
 */
#include "StaticFiles.h"

#include "Body.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr std::size_t maxNameLength = 128;

bool isPlainName(std::string_view name, std::string_view extension)
{
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    };
    // The allowed set has no slash, so "a/b" fails, and the test of the first character refuses
    // "..".
    return !name.empty() && name.size() <= maxNameLength && name.front() != '.' && name.ends_with(extension)
        && std::all_of(name.begin(), name.end(), allowed);
}

} // namespace

Reply fileReply(const QString& dir, std::string_view name, std::string_view extension, const std::string& contentType,
                Reply::Kind kind)
{
    if (!isPlainName(name, extension))
        return Reply::text(404, "Not Found\n");
    // The accepted characters are all ASCII, so the Latin-1 conversion loses nothing.
    const QString path = QDir(dir).filePath(QString::fromLatin1(name.data(), qsizetype(name.size())));
    std::shared_ptr<FileBody> file = QFileInfo(path).isFile() ? FileBody::open(path) : nullptr;
    if (!file)
        return Reply::text(404, "Not Found\n");
    Reply reply;
    reply.kind = kind;
    reply.contentType = contentType;
    reply.file = std::move(file);
    return reply;
}
