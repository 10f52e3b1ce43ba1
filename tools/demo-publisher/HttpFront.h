#pragma once

#include "Reply.h"

#include <httplib.h>

#include <functional>
#include <string>

class RequestLog;
struct Faults;

struct RouteRequest
{
    std::string method;
    std::string path; // as sent (not decoded), without a fault prefix and the query
    const httplib::Request& http;
};

using Router = std::function<Reply(const RouteRequest&)>;

// One listener on 127.0.0.1. Every request passes through here: its faults
// are read from the "/fault/TERMS" prefix and the "fault" query parameter, the
// router answers it, and the answer is logged and sent with its range, pace
// and faults.
class HttpFront
{
public:
    HttpFront(std::string name, RequestLog& log, long long audioRate, Router router);

    // The port bound (any free one for 0), or -1.
    [[nodiscard]] int bind(int port);
    // Serves until the process ends.
    void listen();

private:
    void handle(const httplib::Request& request, httplib::Response& response);
    void send(const httplib::Request& request, httplib::Response& response, Reply reply, const Faults& faults);

    std::string m_name;
    RequestLog& m_log;
    long long m_audioRate;
    Router m_router;
    httplib::Server m_server;
};
