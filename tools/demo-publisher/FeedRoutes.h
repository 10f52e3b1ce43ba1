#pragma once

#include "HttpFront.h"

struct Publisher;

// The feed server: the feeds, the lookup, the announcements, audio, images and the request log.
[[nodiscard]] Reply routeFeedRequest(Publisher& publisher, const RouteRequest& request);
