// The member server's replies to a check and to a login, as the account
// handles them: only a definite refusal forgets the stored credentials, a
// login's busy indicators always go, and the password is shown only as dots.
#include "FuzzCheck.h"

#include "account/LoginControls.h"
#include "account/MemberAccount.h"
#include "app/CORVANE_Radio_a.h"
#include "platform/XmlDecoder.h"
#include "support/FakePlatform.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const QString kName = QStringLiteral("listener@corvane.example");
const QString kPassword = QStringLiteral("dawn-7x!");

struct World
{
    FakePlatform fakes;
    std::unique_ptr<CORVANE_Radio_a> app;

    World()
    {
        app = std::make_unique<CORVANE_Radio_a>(fakes.platform, Config{});
        app->init();
        fakes.clock.runPending();
    }

    // A member whose credentials are stored and held, before a reply.
    void storeMember()
    {
        fakes.secureStore.setItem(QStringLiteral("uname"), kName.toUtf8());
        fakes.secureStore.setItem(QStringLiteral("pword"), kPassword.toUtf8());
        AccountState& state = app->account().state();
        state.uname = kName;
        state.pword = kPassword;
    }
    [[nodiscard]] bool stored() const { return fakes.secureStore.items().contains(QStringLiteral("pword")); }
};

// A fresh app now and then: the fake dialogs keep every dialog ever posted.
World& world()
{
    static int argc = 1;
    static char name[] = "member_reply_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication qt(argc, argv);
    // Never destroyed at exit: Qt's database registry, made after it, is gone by then.
    static World* w = nullptr;
    static int runs = 0;
    if (!w || ++runs % 2000 == 0) {
        delete w;
        w = new World;
    }
    return *w;
}

// The user dismisses whatever the replies opened (a dismissal may open the next).
void dismissDialogs(FakeDialogs& dialogs)
{
    for (int i = 0; i < 4 && dialogs.current(); ++i)
        dialogs.answer(dialogs.current()->buttons.last());
}

// No text the login panel shows holds the password itself.
void checkPasswordHidden(const LoginControls& login)
{
    for (const QObject* child : login.children()) {
        const QVariant text = child->property("text");
        if (text.isValid())
            FUZZ_CHECK(!text.toString().contains(kPassword), "a control shows the password");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    const XmlDecodeResult decoded
        = XmlDecoder().decode(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const XmlNode& reply = decoded.root;
    const XmlNode returnMe = reply.child(u"returnMe");
    const bool refused = !returnMe.isNull() && returnMe.text() != QStringLiteral("1");

    w.storeMember();
    w.app->handleMemberCheck(reply);
    w.fakes.clock.runPending();
    FUZZ_CHECK(w.stored() != refused, "only a definite refusal forgets the credentials");
    checkPasswordHidden(*w.app->login());

    w.storeMember();
    w.app->login()->throbber1()->show();
    w.app->login()->throbber2()->show();
    w.app->handleLogin(reply);
    w.fakes.clock.runPending();
    FUZZ_CHECK(!w.app->login()->throbber1()->visible() && !w.app->login()->throbber2()->visible(),
               "a login's reply hides its busy indicators");
    checkPasswordHidden(*w.app->login());
    dismissDialogs(w.fakes.device.dialogs());
    return 0;
}
