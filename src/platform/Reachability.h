#pragma once

#include <functional>

// Whether the network is reachable, and when that changes.
class Reachability
{
public:
    using ChangeHandler = std::function<void()>;

    virtual ~Reachability() = default;

    [[nodiscard]] virtual bool isReachable() const = 0;
    // Runs once per settled change: reachability flipping, or a switch from
    // one network to another while it stays reachable. Replaces any earlier handler.
    virtual void setChangedHandler(ChangeHandler handler) = 0;
};
