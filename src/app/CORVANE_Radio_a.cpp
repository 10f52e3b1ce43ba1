#include "app/CORVANE_Radio_a.h"

#include "platform/Clock.h"
#include "platform/Platform.h"

namespace {
constexpr int kSplashMs = 4000;
}

CORVANE_Radio_a::CORVANE_Radio_a(Platform& platform, Config config, QObject* parent)
    : QObject(parent), m_platform(platform), m_config(std::move(config))
{
    m_splashTimer = m_platform.clock.createTimer(false, [this] { m_shell->splash()->hide(); });
    m_splashTimer->start(kSplashMs);
}

CORVANE_Radio_a::~CORVANE_Radio_a() = default;
