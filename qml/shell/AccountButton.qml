import QtQuick
import Corvane

// Opens the member's login panel; the logic decides whether it may open now.
Rectangle {
    id: button
    width: 40
    height: 40
    radius: 20
    color: tap.pressed ? Theme.raised : "transparent"
    border.width: activeFocus ? 2 : 0
    border.color: Theme.text
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Account")
    Accessible.onPressAction: App.openLogin()
    Keys.onSpacePressed: App.openLogin()
    Image {
        anchors.centerIn: parent
        source: "qrc:/qt/qml/Corvane/icons/account.svg"
        sourceSize { width: 26; height: 26 }
    }
    TapHandler { id: tap; onTapped: App.openLogin() }
}
