pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Corvane

// The member's account: login name and masked password, each with its check
// or cross, the dots of the stored password, the busy indicators of a login,
// the logout and back buttons, and the notice when no keyring keeps the login.
SlidingPanel {
    id: loginPanel
    required property LoginModel login
    title: qsTr("Member login")
    onShowStarted: App.loginShowStarted()
    onShown: App.loginShown()
    onHideStarted: App.loginHideStarted()

    SwipeArea { anchors.fill: parent }

    Connections {
        target: App
        function onFocusPasswordRequested() { password.forceActiveFocus() }
    }
    Connections {
        target: loginPanel.login.password
        // A password from the logic replaces what was typed: the field shows its dots.
        function onReplaced() { password.clear() }
    }

    component Mark: Image {
        required property ControlModel control
        required property bool good
        required property string what
        visible: control.visible
        source: good ? "qrc:/qt/qml/Corvane/icons/check.svg" : "qrc:/qt/qml/Corvane/icons/cross.svg"
        sourceSize { width: 24; height: 24 }
        Accessible.role: Accessible.Graphic
        Accessible.name: what + (good ? qsTr(" right") : qsTr(" wrong"))
    }

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: Theme.gap

        PlainLabel { text: qsTr("Login name"); color: Theme.muted; font.pixelSize: 14 }
        Row {
            width: parent.width
            spacing: Theme.gap / 2
            PlainLabel {
                id: username
                width: parent.width - 30 // beside the one mark that shows
                readonly property bool prompting: loginPanel.login.username.text === ""
                text: prompting ? loginPanel.login.username.prompt : loginPanel.login.username.text
                color: prompting ? Theme.muted : Theme.text
                font.pixelSize: 17
                // A long address breaks where it must rather than lose its end.
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            }
            Mark { control: loginPanel.login.usercheck; good: true; what: qsTr("Login name") }
            Mark { control: loginPanel.login.userx; good: false; what: qsTr("Login name") }
        }

        PlainLabel { text: qsTr("Password"); color: Theme.muted; font.pixelSize: 14 }
        Row {
            width: parent.width
            spacing: Theme.gap / 2
            PasswordField {
                id: password
                width: parent.width - 30 // beside the one mark that shows
                name: qsTr("Password")
                prompt: loginPanel.login.password.prompt
                keptLength: loginPanel.login.password.length
                onEdited: App.setLoginPassword(text)
                onAccepted: App.logUserIn()
            }
            Mark { control: loginPanel.login.passcheck; good: true; what: qsTr("Password") }
            Mark { control: loginPanel.login.passx; good: false; what: qsTr("Password") }
        }
        PlainLabel {
            visible: loginPanel.login.dd.visible && text !== ""
            text: loginPanel.login.dd.text
            font.pixelSize: 22
            font.bold: true
            Accessible.name: qsTr("Stored password")
        }
        Row {
            spacing: Theme.gap
            visible: loginPanel.login.throbber1.visible || loginPanel.login.throbber2.visible
            Throbber { visible: loginPanel.login.throbber1.visible; width: 32; height: 32 }
            PlainLabel { text: qsTr("Logging in…"); anchors.verticalCenter: parent.verticalCenter }
            Throbber { visible: loginPanel.login.throbber2.visible; width: 32; height: 32 }
        }
        PlainLabel {
            width: parent.width
            visible: loginPanel.login.keyringNotice.visible
            text: loginPanel.login.keyringNotice.text
            color: Theme.accent
            font.pixelSize: 15
        }
        Row {
            spacing: Theme.gap
            AppButton { text: qsTr("BACK"); onClicked: App.goBack() }
            AppButton {
                text: qsTr("LOG OUT")
                visible: loginPanel.login.logoutbut.visible
                tint: Theme.raised
                ink: Theme.text
                onClicked: App.logUserOut()
            }
        }
    }
}
