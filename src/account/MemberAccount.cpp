#include "account/MemberAccount.h"

#include "controls/Control.h"
#include "platform/Clock.h"

namespace {
constexpr int kWarningMs = 3000;
}

MemberAccount::MemberAccount(Clock& clock, MemberAccountHost& host) : m_clock(clock), m_host(host) {}

MemberAccount::~MemberAccount() = default;

void MemberAccount::goBack()
{
    if (!m_state.uname.isEmpty() && !m_state.pword.isEmpty() && m_state.iscurrent != QStringLiteral("n")) {
        m_host.loginview().hide();
        return;
    }
    m_host.warning2().show();
    m_warningTimer = m_clock.createTimer(false, [this] { onWarningTimer(); });
    m_warningTimer->start(kWarningMs);
}

void MemberAccount::onWarningTimer()
{
    m_host.warning2().hide();
    runInputModal();
}

// The login and the membership checks are not built yet: these change nothing.
void MemberAccount::checkFirstRun() {}
void MemberAccount::runInputModal() {}
void MemberAccount::logUserIn() {}
