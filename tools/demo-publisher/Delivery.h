#pragma once

#include "ByteRange.h"

#include <httplib.h>

#include <memory>
#include <optional>
#include <string>

class Body;

enum class Framing {
    Length,         // Content-Length
    CloseDelimited, // no length: the body ends when the connection closes
    Chunked,        // no length: chunked transfer encoding
};

// How one body goes out: which bytes, at what pace, and where it breaks off.
struct DeliveryPlan
{
    std::shared_ptr<Body> body;
    ByteRange window; // the bytes of the body that are sent
    Framing framing = Framing::Length;
    long long rate = 0; // bytes a second; 0 is as fast as possible
    std::optional<long long> dropAfter;
    std::optional<long long> shortAfter;
    int stallMs = 0;
    int localPort = -1;
    int remotePort = -1;
};

// Hands the body to the response as a content provider that follows the plan.
void attachBody(httplib::Response& response, const std::string& contentType, const DeliveryPlan& plan);
