#include "account/MemberAccount.h"

#include "account/LoginControls.h"
#include "app/Config.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/XmlNode.h"

#include <QUrl>

namespace {

// 3,600,000 ms is 60 minutes.
constexpr int kMemberCheckMs = 3'600'000;

QString dots(const QString& text)
{
    // One dot per UTF-16 unit, so "abcd" shows as "....".
    return QString(text.size(), u'.');
}

// The scheme, host and port that the credentials are sent to.
QString originOf(const QUrl& server)
{
    QUrl origin;
    origin.setScheme(server.scheme());
    origin.setHost(server.host());
    origin.setPort(server.port(server.scheme() == QStringLiteral("https") ? 443 : 80));
    return origin.toString();
}

bool isEmptyReply(const XmlNode& reply)
{
    // Whitespace alone still counts as empty; a single child element does not.
    return reply.children().isEmpty() && reply.text().trimmed().isEmpty();
}

} // namespace

bool MemberAccount::holdsRadio(const XmlNode& reply)
{
    bool radio = false;
    // Codes are compared whole and case-sensitively after trimming: "TV, RAD" matches through its
    // second part, "RADIO" does not. An empty list splits into one empty code and gives false.
    for (const QString& code : reply.child(u"subscriptions").text().split(u','))
        radio = radio || code.trimmed() == QStringLiteral("RAD");
    return radio;
}

MemberAccount::MemberAccount(Platform& platform, const Config& config, LoginControls& controls, MemberAccountHost& host)
    : m_platform(platform), m_config(config), m_controls(controls), m_host(host), m_store(platform.secureStore),
      m_origin(originOf(QUrl(config.memberServerBase)))
{
}

MemberAccount::~MemberAccount()
{
    for (HttpClient::RequestId id : m_checks)
        m_platform.http.cancel(id);
    if (m_login)
        m_platform.http.cancel(*m_login);
}

void MemberAccount::checkFirstRun()
{
    if (m_state.userCheckComplete)
        return;
    m_store.read(m_origin, [this](const std::optional<CredentialStore::Credentials>& stored, bool usable) {
        storeAnswered(usable);
        // A login may have been accepted while the store was being read.
        if (m_state.userCheckComplete)
            return;
        if (!stored) {
            m_host.loginview().show();
            runInputModal();
            return;
        }
        m_state.uname = stored->uname;
        m_state.pword = stored->pword;
        if (!m_host.isConnected()) {
            m_host.showDownloadsAtOfflineStart();
            return;
        }
        m_controls.username()->setText(m_state.uname);
        m_controls.password()->setText(m_state.pword);
        m_host.setBusy(true);
        sendCheck(m_config.memberCheck, &MemberAccount::handleMemberCheck);
        m_memberTimer = m_platform.clock.createTimer(true, [this] { checkMember(); });
        m_memberTimer->start(kMemberCheckMs);
    });
}

void MemberAccount::checkMember()
{
    m_store.read(m_origin, [this](const std::optional<CredentialStore::Credentials>& stored, bool usable) {
        storeAnswered(usable);
        if (!stored) {
            askForLogin();
            return;
        }
        m_state.uname = stored->uname;
        m_state.pword = stored->pword;
        if (!m_host.isConnected())
            return;
        m_host.setBusy(true);
        sendCheck(m_config.autoCheck, &MemberAccount::handleAutoCheck);
    });
}

void MemberAccount::sendCheck(const QString& path, void (MemberAccount::*handler)(const XmlNode&))
{
    // The id exists only once send returns, after both callbacks were built; they share this cell
    // and read it when the answer comes.
    auto id = std::make_shared<HttpClient::RequestId>(0);
    *id = send(
        path,
        [this, id, handler](const XmlNode& reply) {
            // Removed before the handler runs, so m_checks holds only requests that can still be
            // cancelled.
            m_checks.erase(*id);
            (this->*handler)(reply);
        },
        [this, id](const HttpFailure& failure) {
            m_checks.erase(*id);
            onMemberFault(failure);
        });
    m_checks.insert(*id);
}

HttpClient::RequestId MemberAccount::send(const QString& path, std::function<void(const XmlNode&)> onAnswer,
                                          std::function<void(const HttpFailure&)> onFailure)
{
    // The credentials go in the form body only; the client refuses any address they may not travel to.
    const HttpFormFields fields{{m_config.memberNameField, m_state.uname}, {m_config.memberPasswordField, m_state.pword}};
    return m_platform.http.post(m_config.memberUrl(path), fields, std::move(onAnswer), std::move(onFailure));
}

void MemberAccount::handleCheck(const XmlNode& reply)
{
    // Comes before the early returns, so a reply without a verdict also ends the busy state.
    m_host.setBusy(false);
    if (isEmptyReply(reply))
        return;
    const XmlNode returnMe = reply.child(u"returnMe");
    // A document without the verdict says nothing about the credentials (a
    // captive portal's page, say): they stay, as after a failed request.
    if (returnMe.isNull())
        return;
    // Exactly "1" accepts; other text in a returnMe that is present is taken as a refusal.
    if (returnMe.text() == QStringLiteral("1")) {
        m_state.subscribed = QStringLiteral("y");
        // Accepted but without "RAD" leaves subscribed "y" and iscurrent "n", and goBack then
        // keeps the member on the login panel.
        m_state.iscurrent = QStringLiteral("n");
        if (holdsRadio(reply)) {
            m_host.setTodayMode();
            m_state.iscurrent = QStringLiteral("y");
        }
        m_controls.dd()->setText(dots(m_state.pword));
        updateUser(m_state.uname, m_state.pword, m_state.subscribed, m_state.iscurrent);
    } else {
        // Only the store is cleared; m_state.uname stays and goes into the next login dialog's
        // request.
        m_store.clear([this](bool usable) { storeAnswered(usable); });
        m_state.subscribed = m_state.iscurrent = QStringLiteral("n");
        askForLogin();
    }
    // Set after a refusal too, since that is also an answer: checkFirstRun then returns at once
    // and openLogin works.
    m_state.userCheckComplete = true;
    m_state.loginComplete = true;
    m_state.firstRun = false;
}

void MemberAccount::onMemberFault(const HttpFailure& failure)
{
    // Not an answer about the credentials: they stay stored, and the next
    // hourly tick or the next reconnection asks again. The request has ended.
    m_host.setBusy(false);
    // Other failures pass silently here. The empty callback means that dismissing the dialog leads
    // to nothing further.
    if (failure.kind == HttpFailureKind::Insecure)
        tellInsecure({});
}

void MemberAccount::updateUser(const QString& uname, const QString& pword, const QString& subscribed,
                               const QString& iscurrent)
{
    m_state.uname = uname;
    m_state.pword = pword;
    m_state.subscribed = subscribed;
    m_state.iscurrent = iscurrent;
    m_store.write({uname, pword}, subscribed, iscurrent, m_origin, [this](bool usable) { storeAnswered(usable); });
}

void MemberAccount::storeAnswered(bool usable)
{
    if (!usable)
        noteStoreFailure();
}

void MemberAccount::noteStoreFailure()
{
    // Said once, as a line of the login panel, where the login is asked for.
    // It never opens the panel: a store answering late would cover whatever
    // the user has gone on to.
    if (m_storeFailureShown)
        return;
    m_storeFailureShown = true;
    m_controls.keyringNotice()->setText(
        QStringLiteral("Your login cannot be kept on this device: no unlocked keyring is available. "
                       "You will be asked for it again."));
    m_controls.keyringNotice()->show();
}
