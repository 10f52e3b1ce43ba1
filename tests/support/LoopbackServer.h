#pragma once

#include <QString>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

// An HTTP server on 127.0.0.1 and a free port, serving on its own thread the
// handlers a test sets up. Destroying it releases handlers blocked in stall()
// or pause() and waits for every handler to return.
class LoopbackServer
{
public:
    using Setup = std::function<void(httplib::Server&)>;

    explicit LoopbackServer(const Setup& setup);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QUrl url(const QString& path) const;

    // For a handler that must go silent: blocks its thread until the server is destroyed.
    void stall();
    // For a handler that paces itself: waits `ms`, or less when the server is
    // being destroyed; returns false then.
    [[nodiscard]] bool pause(int ms);

private:
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_finished = false;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stopping = false;
};
