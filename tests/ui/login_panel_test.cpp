/*
 * Checks in the real window that a typed password reaches the login object, yet cannot be read
 * back through the field's accessibility, and that a stored one turns up in no string property of
 * the window's objects. The fixture opens the panel and finds the field as a screen reader would,
 * sends keys to whatever holds the focus, and searches the object tree for a given text. The last
 * test comes from another side: a keyring failure while the settings are open.
 */
#include "ui/support/MainWindowTest.h"

#include <QAccessible>
#include <QMetaProperty>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("dawn-7x!"); // the stored member's

class LoginPanelTest : public MainWindowTest
{
protected:
    // The login panel, opened by the account button, and its password field as a screen reader finds it.
    QQuickItem* openPasswordField()
    {
        endSplash();
        radio.openLogin();
        QQuickItem* field = nullptr;
        // The lambda stores what it finds and hands the pointer back as the condition, so the wait
        // ends with field set. On a timeout only the expectation fails and null is returned, which
        // is why callers assert on the result.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (field = accessibleItem(QStringLiteral("Password"), QAccessible::EditableText)); }));
        return field;
    }
    void type(const char* text)
    {
        // The keys go to the window, which passes them to its focused item, so the field needs the
        // active focus before this is called.
        for (const char* c = text; *c; ++c)
            QTest::keyClick(window, *c);
    }
    // Every text of every object of the window that holds this.
    QStringList holding(const QString& secret) const
    {
        QStringList found;
        // Covers the window's descendants, not the window itself, and their declared properties of
        // type QString; other types and dynamic properties are passed over. Each hit is noted as
        // Class.property, so a failed comparison names the place.
        for (QObject* object : window->findChildren<QObject*>()) {
            const QMetaObject* meta = object->metaObject();
            for (int i = 0; i < meta->propertyCount(); ++i) {
                const QVariant value = meta->property(i).read(object);
                if (value.typeId() == QMetaType::QString && value.toString().contains(secret))
                    found << QString::fromLatin1(meta->className()) + u'.' + QString::fromLatin1(meta->property(i).name());
            }
        }
        return found;
    }
};

TEST_F(LoginPanelTest, ThePasswordFieldIsOneListedPasswordTextWithNothingToRead)
{
    QQuickItem* field = openPasswordField();
    ASSERT_NE(field, nullptr);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(field);
    EXPECT_TRUE(a->state().passwordEdit);
    EXPECT_EQ(a->childCount(), 0) << "no inner field of its own";
    ASSERT_NE(a->parent(), nullptr);
    EXPECT_NE(a->parent()->indexOfChild(a), -1) << "its parent lists it, so a screen reader follows the focus to it";

    field->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(a->state().focused) << "it holds the keyboard itself";
    type("s3cret");
    EXPECT_EQ(radio.login()->password()->text(), QStringLiteral("s3cret")) << "the typing reached the login";
    ASSERT_NE(a->textInterface(), nullptr);
    EXPECT_EQ(a->textInterface()->characterCount(), 0);
    EXPECT_TRUE(a->textInterface()->text(0, 6).isEmpty());
    for (QAccessible::Text t : {QAccessible::Value, QAccessible::Description, QAccessible::Help})
        EXPECT_TRUE(a->text(t).isEmpty()) << t;
}

TEST_F(LoginPanelTest, TheStoredPasswordShowsAsDotsAndNoItemHoldsIt)
{
    QQuickItem* field = openPasswordField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->property("text").toString().isEmpty());
    // One dot, U+25CF, stands for each character: the eight of kPassword give eight dots, though
    // the text property stays empty.
    EXPECT_EQ(field->property("placeholderText").toString(), QString(kPassword.size(), QChar(0x25cf)));
    EXPECT_EQ(holding(kPassword), QStringList()) << "no item of the window holds the password";

    // Typing replaces it; a password from the logic replaces the typing and shows its own length.
    field->forceActiveFocus(Qt::TabFocusReason);
    type("abc");
    radio.login()->password()->setText(QStringLiteral("0123456789"));
    EXPECT_TRUE(field->property("text").toString().isEmpty());
    EXPECT_EQ(field->property("placeholderText").toString(), QString(10, QChar(0x25cf)));
    EXPECT_EQ(holding(QStringLiteral("0123456789")), QStringList());
}

TEST_F(LoginPanelTest, AKeyringThatRefusesLateCoversNothingAndItsNoticeWaitsOnThePanel)
{
    answerToday();
    endSplash();
    radio.shiftSettings();
    fakes.secureStore.failWith(SecureStoreStatus::Unavailable);
    radio.updateUser(QStringLiteral("listener@corvane.example"), kPassword, QStringLiteral("y"), QStringLiteral("y"));
    clock.runPending();
    EXPECT_FALSE(radio.shell()->loginview()->visible());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(radio.shell()->settingsview()->visible()) << "the first Escape closes the settings";
    EXPECT_FALSE(radio.shell()->loginview()->visible()) << "and uncovers no login panel";

    // Checked first, as the search below goes by this text.
    ASSERT_FALSE(radio.login()->keyringNotice()->text().isEmpty());
    radio.openLogin();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return ScreenReader::find(window, radio.login()->keyringNotice()->text(), QAccessible::StaticText) != nullptr;
    })) << "the notice is on the login panel";
}

} // namespace
