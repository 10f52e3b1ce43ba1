/*
 * Runs the member login from the dialog to the server's answer and back. runInputModal() asks for
 * the credentials, logUserIn() takes them from the panel's fields into m_state and sends them, and
 * handleLogin() or onLoginFault() ends the attempt; their messages lead back to runInputModal()
 * once dismissed. A cancelled dialog leads there too, by way of a timed warning. m_asking keeps a
 * second dialog from opening over the first, and m_login holds the id of the one request whose
 * answer counts.
 */
#include "account/LoginControls.h"
#include "account/MemberAccount.h"
#include "app/Config.h"
#include "platform/Clock.h"
#include "platform/DeviceServices.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/XmlNode.h"

#include <optional>

namespace {

constexpr int kWarningMs = 3000;

// Both the dialog's label and the text runInputModal() compares the pressed button with, so the
// two must stay the same.
const QString kLogin = QStringLiteral("LOGIN");
const QString kCancel = QStringLiteral("CANCEL");
const QString kTryAgain = QStringLiteral("TRY AGAIN");
const QString kNamePrompt = QStringLiteral("Your email address");
const QString kPasswordPrompt = QStringLiteral("Your password");
const QString kValidMessage = QStringLiteral("Please enter a valid username and password to login!");

// A refused login's word on one part: "yes" right, "no" wrong, anything else no verdict.
std::optional<bool> verdict(const XmlNode& field)
{
    if (field.text() == QStringLiteral("yes"))
        return true;
    if (field.text() == QStringLiteral("no"))
        return false;
    // The comparison is exact, so "Yes" or an empty text ends here as well.
    return std::nullopt;
}

// The dialog that follows a refused login, by whether the name and the password were right;
// none unless both parts have a verdict.
QString refusalTitle(std::optional<bool> nameKnown, std::optional<bool> passwordRight)
{
    if (!nameKnown || !passwordRight)
        return {};
    if (!*nameKnown && !*passwordRight)
        return QStringLiteral("Login Failed!");
    if (*nameKnown && !*passwordRight)
        return QStringLiteral("Password Failed!");
    if (!*nameKnown && *passwordRight)
        return QStringLiteral("Username Failed!");
    // Both parts right and yet refused: the empty title makes handleLogin() open no dialog.
    return {};
}

// The check or the cross beside one part, or neither without a verdict.
void markPart(Control& check, Control& cross, std::optional<bool> right)
{
    // An empty optional equals neither true nor false, so without a verdict both icons are hidden.
    check.setVisible(right == true);
    cross.setVisible(right == false);
}

// A failure after the server's answer had come: it was reached, but what it sent was no login answer.
bool answered(HttpFailureKind kind)
{
    return kind == HttpFailureKind::HttpStatus || kind == HttpFailureKind::BadDocument
        || kind == HttpFailureKind::TooLarge;
}

} // namespace

// Resets the panel and opens the login dialog. The lambda gets the answer and either starts a
// login, shows the warning or reports a missing part; the last two come back here.
void MemberAccount::runInputModal()
{
    // The reset comes before the test of m_asking, so a call while the dialog is open still clears
    // the panel behind it.
    for (Control* icon : m_controls.icons())
        icon->hide();
    m_controls.username()->ask(kNamePrompt);
    m_controls.password()->ask(kPasswordPrompt);
    // One login dialog at a time: an hourly tick or a warning's end while it is open asks nothing more.
    if (m_asking)
        return;
    m_asking = true;
    // The password is not passed to the dialog, only its prompt. After a refusal m_state.uname
    // still holds the name last tried.
    const CredentialsRequest request{QStringLiteral("CORVANE Radio Login"), QStringLiteral("Enter your login name and password:"),
                                     kNamePrompt, m_state.uname, kPasswordPrompt, {kLogin, kCancel}};
    m_platform.device.dialogs().showCredentials(request, [this](const CredentialsAnswer& answer) {
        // Cleared before any branch: the ways back to runInputModal() would otherwise stop at its
        // test of m_asking and no dialog would open again.
        m_asking = false;
        // Any button but kLogin counts as cancelling.
        if (answer.button != kLogin) {
            showWarning();
            return;
        }
        if (!answer.name || !answer.password) {
            m_host.showFailure(QStringLiteral("Missing Field(s)!"),
                               QStringLiteral("Please enter both a username and a password to login!"), kTryAgain,
                               [this] { runInputModal(); });
            return;
        }
        // logUserIn() reads the panel's fields, not this answer, so they must be filled before the
        // call.
        m_controls.username()->setText(*answer.name);
        m_controls.password()->setText(*answer.password);
        logUserIn();
    });
}

// Shows the warning for kWarningMs; then onWarningTimer() hides it and asks for the login again.
void MemberAccount::showWarning()
{
    m_host.warning2().show();
    m_warningTimer = m_platform.clock.createTimer(false, [this] { onWarningTimer(); });
    m_warningTimer->start(kWarningMs);
}

void MemberAccount::onWarningTimer()
{
    m_warningTimer.reset();
    m_host.warning2().hide();
    runInputModal();
}

void MemberAccount::askForLogin()
{
    m_controls.username()->ask(kNamePrompt);
    m_controls.password()->ask(kPasswordPrompt);
    // runInputModal() opens only the dialog, so the panel behind it has to be shown here.
    m_host.loginview().show();
    runInputModal();
}

// Sends the name and password from the panel's fields. With either empty, or without a connection,
// it returns before cancelLogin(), so an earlier login still out keeps running.
void MemberAccount::logUserIn()
{
    const QString name = m_controls.username()->text();
    const QString password = m_controls.password()->text();
    if (name.isEmpty() || password.isEmpty() || !m_host.isConnected())
        return;
    // Only the latest login's answer counts.
    cancelLogin();
    for (Control* icon : m_controls.icons())
        icon->hide();
    m_controls.throbber1()->show();
    m_controls.throbber2()->show();
    // Stored before the request goes out, since handleLogin() gets only the reply and takes the
    // credentials for updateUser() from here.
    m_state.uname = name;
    m_state.pword = password;
    m_login = send(
        m_config.loginUser,
        [this](const XmlNode& reply) {
            // The request is over, so its id goes before the reply is handled; a later
            // cancelLogin() then finds nothing to cancel.
            m_login.reset();
            handleLogin(reply);
        },
        [this](const HttpFailure& failure) {
            m_login.reset();
            onLoginFault(failure);
        });
}

// Ends the login still out and hides its throbbers; without one it changes nothing.
void MemberAccount::cancelLogin()
{
    if (!m_login)
        return;
    m_platform.http.cancel(*m_login);
    m_login.reset();
    m_controls.throbber1()->hide();
    m_controls.throbber2()->hide();
}

// Acts on the text of returnMe: "1" accepts the login and "0" refuses it. With any other text only
// the throbbers change.
void MemberAccount::handleLogin(const XmlNode& reply)
{
    m_controls.throbber1()->hide();
    m_controls.throbber2()->hide();
    const QString returnMe = reply.child(u"returnMe").text();
    if (returnMe == QStringLiteral("1")) {
        m_state.subscribed = QStringLiteral("y");
        // A member whose reply fails holdsRadio() is still logged in, but with iscurrent "n", for
        // which goBack() shows the warning instead of closing the panel.
        m_state.iscurrent = holdsRadio(reply) ? QStringLiteral("y") : QStringLiteral("n");
        if (m_state.iscurrent == QStringLiteral("n"))
            m_state.notCurrentFlag = true;
        updateUser(m_state.uname, m_state.pword, m_state.subscribed, m_state.iscurrent);
        m_controls.logoutbut()->show();
        m_controls.usercheck()->show();
        m_controls.passcheck()->show();
        m_controls.userx()->hide();
        m_controls.passx()->hide();
        m_state.userCheckComplete = true;
        m_host.loginview().hide();
        m_host.focusToday();
        // The account button depends on this flag: openLogin() does nothing while it is unset.
        m_state.loginComplete = true;
    } else if (returnMe == QStringLiteral("0")) {
        // A part without a verdict is marked neither right nor wrong, and no dialog blames it.
        const std::optional<bool> nameKnown = verdict(reply.child(u"ug"));
        const std::optional<bool> passwordRight = verdict(reply.child(u"pg"));
        // With ug "yes" and pg "no", the name gets its check, the password its cross, and the
        // dialog is titled "Password Failed!".
        markPart(*m_controls.usercheck(), *m_controls.userx(), nameKnown);
        markPart(*m_controls.passcheck(), *m_controls.passx(), passwordRight);
        if (const QString title = refusalTitle(nameKnown, passwordRight); !title.isEmpty())
            m_host.showFailure(title, kValidMessage, kTryAgain, [this] { runInputModal(); });
        m_controls.logoutbut()->hide();
    }
}

void MemberAccount::onLoginFault(const HttpFailure& failure)
{
    m_controls.throbber1()->hide();
    m_controls.throbber2()->hide();
    if (failure.kind == HttpFailureKind::Insecure) {
        tellInsecure([this] { runInputModal(); });
        return;
    }
    if (answered(failure.kind)) {
        m_host.showFailure(QStringLiteral("Unreadable Answer!"),
                           QStringLiteral("The member server answered, but its answer could not be read. Please try "
                                          "again."),
                           kTryAgain, [this] { runInputModal(); });
        return;
    }
    // Unreachable at the built-in address: no publisher was set, and trying again will not help.
    const bool noPublisher = failure.kind == HttpFailureKind::Network && m_config.memberServerIsDemo();
    // The publisher text needs both a Network failure and the built-in address; whatever else gets
    // this far is reported as a server that could not be reached.
    m_host.showFailure(QStringLiteral("No Answer!"),
                       noPublisher ? Config::noPublisherText()
                                   : QStringLiteral("The member server could not be reached. Please try again."),
                       kTryAgain, [this] { runInputModal(); });
}

void MemberAccount::tellInsecure(std::function<void()> onDismissed)
{
    m_host.showFailure(QStringLiteral("Login Not Sent!"),
                       QStringLiteral("Your login name and password were not sent: the member server's address is "
                                      "not a secure (https) one."),
                       QStringLiteral("OK"), std::move(onDismissed));
}

// Forgets the member in the panel, the state and the store, cancels the requests that could bring
// the credentials back, and asks for a new login.
void MemberAccount::logUserOut()
{
    m_controls.username()->setText(QString());
    m_controls.password()->setText(QString());
    m_state.uname.clear();
    m_state.pword.clear();
    m_state.subscribed = m_state.iscurrent = QStringLiteral("n");
    m_state.userCheckComplete = false;
    // A check still out carries the credentials just forgotten; its answer would store them again.
    for (HttpClient::RequestId id : m_checks)
        m_platform.http.cancel(id);
    m_checks.clear();
    // So does a login still out: its acceptance would log the member in again.
    cancelLogin();
    // The store reports to storeAnswered(); opening the dialog does not depend on its result.
    m_store.clear([this](bool usable) { storeAnswered(usable); });
    runInputModal();
}

// Closes the panel only with a name and a password held and iscurrent other than "n". After
// logUserOut() both are empty, so the warning comes instead.
void MemberAccount::goBack()
{
    if (!m_state.uname.isEmpty() && !m_state.pword.isEmpty() && m_state.iscurrent != QStringLiteral("n")) {
        m_host.loginview().hide();
        return;
    }
    showWarning();
}

// Unlike askForLogin(), this keeps what the fields hold and opens no dialog.
void MemberAccount::openLogin()
{
    if (!m_state.loginComplete || m_host.downloadRunning())
        return;
    m_host.loginview().show();
    m_host.focusPassword();
}

void MemberAccount::loginShowStarted()
{
    m_host.focusPassword();
}

void MemberAccount::loginShown()
{
    // Counting from 0, the first showing makes this 1 and leaves dd alone; the second makes it 2
    // and hides it.
    ++m_state.logincount;
    if (m_state.logincount >= 2)
        m_controls.dd()->hide();
}

void MemberAccount::loginHideStarted()
{
    m_controls.dd()->hide();
}
