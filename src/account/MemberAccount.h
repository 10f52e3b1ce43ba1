#pragma once

#include "account/CredentialStore.h"
#include "platform/HttpClient.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>

struct Config;
class Control;
class LoginControls;
struct Platform;
class Timer;
class XmlNode;

// The member's credentials and the state of their checks.
struct AccountState
{
    QString uname;
    QString pword;
    QString subscribed = QStringLiteral("n"); // "y" once the member server accepted the credentials
    QString iscurrent = QStringLiteral("n");  // "y" while the last accepted reply listed "RAD"
    // A login was accepted for a member without "RAD".
    bool notCurrentFlag = false;
    // No check of the stored credentials has answered in this run.
    bool firstRun = true;
    // A check of the stored credentials has answered, or a login was accepted.
    bool userCheckComplete = false;
    // The same; the account button works only once it is set.
    bool loginComplete = false;
    // How many times the login panel has finished sliding in.
    int logincount = 0;
};

// What the member account uses of the application.
class MemberAccountHost
{
public:
    virtual ~MemberAccountHost() = default;
    [[nodiscard]] virtual Control& loginview() = 0;
    // The overlay shown while the login is asked for again.
    [[nodiscard]] virtual Control& warning2() = 0;
    [[nodiscard]] virtual bool isConnected() const = 0;
    [[nodiscard]] virtual bool downloadRunning() const = 0;
    virtual void setBusy(bool busy) = 0;
    // A member check found the radio subscription: the today mode, no change of screen.
    virtual void setTodayMode() = 0;
    // Stored credentials found while the connection has gone: the downloaded list.
    virtual void showDownloadsAtOfflineStart() = 0;
    virtual void focusPassword() = 0;
    // An accepted login closed the panel: the keyboard goes to the today screen.
    virtual void focusToday() = 0;
    // A vibration, then a one-button dialog; onDismissed runs when it is dismissed.
    virtual void showFailure(const QString& title, const QString& message, const QString& button,
                             std::function<void()> onDismissed) = 0;
};

// The member's login, the secure store of the credentials and the checks of
// the membership: once at start (or at the first reconnection) and then hourly.
class MemberAccount
{
public:
    MemberAccount(Platform& platform, const Config& config, LoginControls& controls, MemberAccountHost& host);
    ~MemberAccount();

    [[nodiscard]] const AccountState& state() const { return m_state; }
    [[nodiscard]] AccountState& state() { return m_state; }
    [[nodiscard]] const Timer* memberTimer() const { return m_memberTimer.get(); }

    // Checks the stored credentials against the member server (memberCheck).
    void checkFirstRun();
    // The hourly check (autoCheck).
    void checkMember();
    void handleMemberCheck(const XmlNode& reply) { handleCheck(reply); }
    void handleAutoCheck(const XmlNode& reply) { handleCheck(reply); }
    void onMemberFault(const HttpFailure& failure);
    void updateUser(const QString& uname, const QString& pword, const QString& subscribed, const QString& iscurrent);
    // The credentials dialog.
    void runInputModal();
    void onWarningTimer();
    // Sends the login panel's two fields (loginUser).
    void logUserIn();
    void handleLogin(const XmlNode& reply);
    void onLoginFault(const HttpFailure& failure);
    void logUserOut();
    // Leaving the login panel: only with credentials that count.
    void goBack();
    // The account button.
    void openLogin();
    // The login panel's slide: in starts, in ends, out starts.
    void loginShowStarted();
    void loginShown();
    void loginHideStarted();

private:
    void handleCheck(const XmlNode& reply);
    void sendCheck(const QString& path, void (MemberAccount::*handler)(const XmlNode&));
    [[nodiscard]] HttpClient::RequestId send(const QString& path, std::function<void(const XmlNode&)> onAnswer,
                                             std::function<void(const HttpFailure&)> onFailure);
    // Shows the login panel with both fields asking, then the dialog.
    void askForLogin();
    void showWarning();
    // The store could not keep or give the credentials.
    void noteStoreFailure();
    void storeAnswered(bool usable);
    // The member server's address may not carry credentials: nothing was sent.
    void tellInsecure(std::function<void()> onDismissed);
    [[nodiscard]] static bool holdsRadio(const XmlNode& reply);
    void cancelLogin();

    Platform& m_platform;
    const Config& m_config;
    LoginControls& m_controls;
    MemberAccountHost& m_host;
    CredentialStore m_store;
    // The member server's scheme, host and port: stored credentials are sent only to their own.
    QString m_origin;
    AccountState m_state;
    std::unique_ptr<Timer> m_memberTimer;
    std::unique_ptr<Timer> m_warningTimer;
    // Checks still out; a logout cancels them, since they carry the old credentials.
    std::set<HttpClient::RequestId> m_checks;
    // The login request still out; a logout cancels it, lest its acceptance log the member in again.
    std::optional<HttpClient::RequestId> m_login;
    // The login dialog is open: asking again waits for its answer.
    bool m_asking = false;
    // The keyring notice has been given.
    bool m_storeFailureShown = false;
};
