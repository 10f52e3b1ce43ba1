/*
 * Adds the account side to the app fixture: canned member server replies, credentials in the fake
 * secure store and a user who fills in the login dialog. A test usually stores credentials or
 * leaves the store empty, calls startAndRead(), then answers requests or the dialog and looks at
 * what was stored.
 */
#pragma once

#include "support/AppFixture.h"

// The app on the doubles with the member services in view: stored
// credentials, the member server's replies and the login dialog.
class AccountFixture : public AppFixture
{
protected:
    static inline const QString kName = QStringLiteral("listener@corvane.example");
    static inline const QString kPassword = QStringLiteral("dawn-7x!"); // eight characters

    // The arguments go into the XML unescaped, so they must not contain markup characters.
    [[nodiscard]] static QByteArray reply(const QString& returnMe, const QString& subscriptions = {},
                                          const QString& ug = QStringLiteral("yes"), const QString& pg = QStringLiteral("yes"))
    {
        return (QStringLiteral("<member><returnMe>") + returnMe + QStringLiteral("</returnMe><subscriptions>")
                + subscriptions + QStringLiteral("</subscriptions><ug>") + ug + QStringLiteral("</ug><pg>") + pg
                + QStringLiteral("</pg></member>"))
            .toUtf8();
    }
    [[nodiscard]] static QByteArray accepted() { return reply(QStringLiteral("1"), QStringLiteral("NEWS,RAD")); }

    void storeCredentials(const QString& name = kName, const QString& password = kPassword)
    {
        fakes.secureStore.setItem(QStringLiteral("uname"), name.toUtf8());
        fakes.secureStore.setItem(QStringLiteral("pword"), password.toUtf8());
    }
    // Starts the app and lets the secure store answer.
    CORVANE_Radio_a& startAndRead()
    {
        start();
        // The store's answer waits on the fake clock, so start() alone would return before the
        // credentials were read.
        fakes.clock.runPending();
        return *app;
    }
    [[nodiscard]] const DialogRequest* dialog() { return fakes.device.dialogs().current(); }
    // No current dialog gives an empty title, so loginDialogShown() is simply false then.
    [[nodiscard]] QString dialogTitle() { return dialog() ? dialog()->title : QString(); }
    [[nodiscard]] bool loginDialogShown() { return dialogTitle() == QStringLiteral("CORVANE Radio Login"); }
    // Plays the user: the login dialog's LOGIN with these values.
    void enter(const QString& name, const QString& password)
    {
        // A failed assertion only leaves this helper; the calling test goes on.
        ASSERT_TRUE(loginDialogShown());
        ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("LOGIN"), name, password));
    }
    [[nodiscard]] bool stored() const
    {
        const auto& items = fakes.secureStore.items();
        // One of the two items alone does not count as stored; the values are not looked at.
        return items.contains(QStringLiteral("uname")) && items.contains(QStringLiteral("pword"));
    }
    // Needs a started app, as the pointer is null before that.
    [[nodiscard]] LoginControls& login() const { return *app->login(); }
    [[nodiscard]] QString formField(const FakeHttpClient::Request& request, const QString& name) const
    {
        for (const auto& [key, value] : request.fields)
            if (key == name)
                return value;
        return {};
    }
    // Takes a pointer to a Config member and reads its default, the same default that start()
    // hands to the app.
    [[nodiscard]] static QString memberPath(const QString Config::*service) { return Config{}.*service; }
};
