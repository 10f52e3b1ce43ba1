/*
 * Turns each request into one line of text, writes it to the file when one is open and keeps it in
 * a bounded queue, which text() joins and clear() empties. The line is put together before the
 * mutex is taken, so the lock covers just the write and the queue. Clearing does not touch the
 * file.
 */
#include "RequestLog.h"

#include <QDateTime>

#include <algorithm>
#include <cctype>

namespace {

// The log is for tests; an endless run must not grow without bound.
constexpr std::size_t maxLines = 100'000;

// Targets come from the network: nothing in them may break a line.
std::string printable(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // be replaced too.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            c = '?';
    }
    return result;
}

// A client that puts a password into a URL must not get it into the log.
std::string redacted(std::string target)
{
    const std::size_t query = target.find('?');
    if (query == std::string::npos)
        return target;
    std::size_t at = query + 1;
    while (at < target.size()) {
        // The last field has no '&' after it; the minimum turns npos into the end of the text.
        const std::size_t end = std::min(target.find('&', at), target.size());
        const std::size_t equals = target.find('=', at);
        if (equals < end) {
            std::string key = target.substr(at, equals - at);
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            if (key.find("pass") != std::string::npos || key.find("pword") != std::string::npos) {
                target.replace(equals + 1, end - equals - 1, "***");
                // Continues right after the stars: "/a?password=xy&b=1" becomes
                // "/a?password=***&b=1", and the next pass finds an empty field at the '&' and
                // steps over it.
                at = equals + 1 + 3;
                continue;
            }
        }
        at = end + 1;
    }
    return target;
}

} // namespace

bool RequestLog::open(const QString& path)
{
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

void RequestLog::record(std::string_view server, std::string_view method, std::string_view target, int status)
{
    const QByteArray time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
    std::string line = time.toStdString();
    line += ' ';
    line += printable(method);
    line += ' ';
    line += redacted(printable(target));
    line += ' ';
    line += std::to_string(status);
    line += ' ';
    line += server;
    line += '\n';

    // One lock for both keeps the lines in the same order in the file and in memory.
    const std::lock_guard lock(m_mutex);
    if (m_file.isOpen())
        m_file.write(line.data(), qint64(line.size()));
    m_lines.push_back(std::move(line));
    if (m_lines.size() > maxLines)
        m_lines.pop_front();
}

std::string RequestLog::text() const
{
    const std::lock_guard lock(m_mutex);
    std::string all;
    for (const std::string& line : m_lines)
        all += line;
    return all;
}

void RequestLog::clear()
{
    const std::lock_guard lock(m_mutex);
    m_lines.clear();
}
