#pragma once

class Clock;

// The runtime services the logic uses, built by the composition root (the Qt
// implementations) or by a test (the doubles). The logic holds references
// only; whoever builds this keeps the services alive longer than the app.
struct Platform
{
    Clock& clock;
};
