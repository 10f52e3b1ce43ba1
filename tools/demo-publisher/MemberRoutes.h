#pragma once

#include "HttpFront.h"

struct Publisher;

// The member server: the three member services and the audio of member-only episodes.
[[nodiscard]] Reply routeMemberRequest(Publisher& publisher, const RouteRequest& request);
