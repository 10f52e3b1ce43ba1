#pragma once

#include <QFile>

#include <deque>
#include <mutex>
#include <string>
#include <string_view>

// One line per request, "TIME METHOD TARGET STATUS SERVER", e.g.
//   2024-03-04T06:01:02.345Z GET /RSS/radio/podcast/today 200 feed
// kept in memory for /_log and appended to a file when one is given. Request
// bodies (credentials) are never logged. Shared by the servers' threads.
class RequestLog
{
public:
    // An empty path keeps the log in memory only.
    [[nodiscard]] bool open(const QString& path);

    void record(std::string_view server, std::string_view method, std::string_view target, int status);
    [[nodiscard]] std::string text() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::deque<std::string> m_lines;
    QFile m_file;
};
