#pragma once

#include <QString>

#include <memory>

class Clock;
class Control;
class Timer;

// The member's credentials and the state of their checks.
struct AccountState
{
    QString uname;
    QString pword;
    QString subscribed; // "y" / "n"
    QString iscurrent;  // "y" / "n"
    // No check of the stored credentials has answered in this run.
    bool firstRun = true;
    // A check of the stored credentials has answered, or a login was accepted.
    bool userCheckComplete = false;
};

// What the member account uses of the application.
class MemberAccountHost
{
public:
    virtual ~MemberAccountHost() = default;
    [[nodiscard]] virtual Control& loginview() = 0;
    // The overlay shown while the login is asked for again.
    [[nodiscard]] virtual Control& warning2() = 0;
};

// The member's login, the secure store of the credentials and the checks of
// the membership.
class MemberAccount
{
public:
    MemberAccount(Clock& clock, MemberAccountHost& host);
    ~MemberAccount();

    [[nodiscard]] const AccountState& state() const { return m_state; }
    [[nodiscard]] AccountState& state() { return m_state; }

    // Checks the stored credentials against the member server.
    void checkFirstRun();
    // The credentials dialog.
    void runInputModal();
    void logUserIn();
    // Leaving the login panel: only with credentials that count.
    void goBack();

private:
    void onWarningTimer();

    Clock& m_clock;
    MemberAccountHost& m_host;
    AccountState m_state;
    std::unique_ptr<Timer> m_warningTimer;
};
