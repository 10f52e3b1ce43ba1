#include "LoopbackServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

LoopbackServer::LoopbackServer(const Setup& setup)
    : m_server(std::make_unique<httplib::Server>())
{
    // One request per connection: a worker never waits on an idle
    // connection, so the destructor does not wait for keep-alive timeouts.
    m_server->set_keep_alive_max_count(1);
    setup(*m_server);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_finished = true;
    });
    // stop() is a no-op until the accept loop runs, so the destructor could
    // otherwise wait forever; the loop starts within microseconds.
    while (!m_server->is_running() && !m_finished)
        std::this_thread::yield();
}

LoopbackServer::~LoopbackServer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_released.notify_all();
    m_server->stop();
    m_thread.join();
}

QUrl LoopbackServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void LoopbackServer::stall()
{
    std::unique_lock lock(m_mutex);
    m_released.wait(lock, [this] { return m_stopping; });
}

bool LoopbackServer::pause(int ms)
{
    std::unique_lock lock(m_mutex);
    return !m_released.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}
