#include "Delivery.h"

#include "Body.h"
#include "SocketControl.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr long long pieceBytes = 64 * 1024;

// The state of one response across the provider's calls.
class Sender
{
public:
    explicit Sender(DeliveryPlan plan)
        : m_plan(std::move(plan))
    {
    }

    // Writes the next piece from `offset` (within the window); false ends
    // the response early and closes the connection.
    bool next(long long offset, long long room, httplib::DataSink& sink)
    {
        if (m_plan.stallMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(m_plan.stallMs));
            return false;
        }
        long long piece = std::min({ room, pieceBytes, m_plan.window.length() - offset });
        if (const std::optional<long long> limit = m_plan.dropAfter ? m_plan.dropAfter : m_plan.shortAfter) {
            if (m_sent >= *limit) {
                if (m_plan.dropAfter)
                    resetConnection(m_plan.localPort, m_plan.remotePort);
                return false;
            }
            piece = std::min(piece, *limit - m_sent);
        }
        if (m_plan.rate > 0) {
            piece = std::min(piece, std::max(m_plan.rate / 20, 1LL));
            pace();
        }
        m_buffer.resize(std::size_t(piece));
        if (!m_plan.body->read(m_plan.window.first + offset, m_buffer.data(), piece) || !sink.write(m_buffer.data(), std::size_t(piece)))
            return false;
        m_sent += piece;
        return true;
    }

    [[nodiscard]] long long length() const { return m_plan.window.length(); }

private:
    // Waits until the bytes sent so far are due at the planned rate.
    void pace()
    {
        if (m_sent == 0)
            m_start = std::chrono::steady_clock::now();
        const auto due = m_start + std::chrono::microseconds(m_sent * 1'000'000 / m_plan.rate);
        std::this_thread::sleep_until(due);
    }

    DeliveryPlan m_plan;
    std::vector<char> m_buffer;
    long long m_sent = 0;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace

void attachBody(httplib::Response& response, const std::string& contentType, const DeliveryPlan& plan)
{
    auto sender = std::make_shared<Sender>(plan);
    if (plan.framing == Framing::Length) {
        response.set_content_provider(std::size_t(sender->length()), contentType,
                                      [sender](std::size_t offset, std::size_t room, httplib::DataSink& sink) {
                                          return sender->next(static_cast<long long>(offset), static_cast<long long>(room), sink);
                                      });
        return;
    }
    if (plan.framing == Framing::Chunked) {
        response.set_chunked_content_provider(contentType, [sender](std::size_t offset, httplib::DataSink& sink) {
            if (static_cast<long long>(offset) >= sender->length()) {
                sink.done();
                return true;
            }
            return sender->next(static_cast<long long>(offset), pieceBytes, sink);
        });
        return;
    }
    // The end of the body is the end of the connection. The library would
    // keep the connection open, so it is ended here and the provider's
    // "false" makes the library close it without writing more.
    response.set_header("Connection", "close");
    const int localPort = plan.localPort;
    const int remotePort = plan.remotePort;
    response.set_content_provider(contentType, [sender, localPort, remotePort](std::size_t offset, httplib::DataSink& sink) {
        if (static_cast<long long>(offset) >= sender->length()) {
            finishConnection(localPort, remotePort);
            return false;
        }
        return sender->next(static_cast<long long>(offset), pieceBytes, sink);
    });
}
