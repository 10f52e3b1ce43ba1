pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Corvane

// Shows the device services' dialogs one at a time, modal over the window.
Rectangle {
    id: view
    readonly property bool credentials: DialogModel.kind === DialogModel.Credentials
    readonly property color card: DialogModel.dark ? Theme.panel : "#f4f6fa"
    readonly property color ink: DialogModel.dark ? Theme.text : Theme.night
    visible: DialogModel.active
    color: "#b0000000"
    focus: visible
    // Where the keyboard goes at the close when the control that had it before cannot take it.
    property Item home: null
    Keys.onEscapePressed: DialogModel.dismiss()
    Keys.onBackPressed: DialogModel.dismiss()
    onVisibleChanged: {
        // The password never outlives its dialog.
        password.text = ""
        name.text = DialogModel.nameValue
        if (visible)
            focusSoon.restart()
    }
    // The buttons of the new dialog are made after this change has been handled.
    Timer { id: focusSoon; interval: 0; onTriggered: view.focusDefault() }
    // The name field of a login, otherwise the last button: the one Escape
    // chooses too, so that Enter on a dialog that just opened deletes nothing.
    function focusDefault() {
        if (!visible)
            return
        const last = choices.itemAt(choices.count - 1)
        if (credentials)
            name.forceActiveFocus(Qt.TabFocusReason)
        else if (last)
            last.forceActiveFocus(Qt.TabFocusReason)
        else
            view.forceActiveFocus()
    }
    MouseArea { anchors.fill: parent } // modal: nothing below takes taps
    TabCycle { scope: box; active: view.visible }
    FocusReturn { scope: box; open: view.visible; home: view.home }

    Rectangle {
        id: box
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.gap, 360)
        height: content.implicitHeight + 2 * Theme.gap * 1.5
        radius: Theme.radius
        color: view.card
        Accessible.role: Accessible.Dialog
        Accessible.name: DialogModel.title
        Accessible.description: DialogModel.message

        Column {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.gap * 1.5 }
            spacing: Theme.gap
            PlainLabel {
                width: parent.width
                text: DialogModel.title
                color: view.ink
                font.pixelSize: 19
                font.bold: true
                Accessible.role: Accessible.Heading
            }
            PlainLabel {
                width: parent.width
                text: DialogModel.message
                color: view.ink
                font.pixelSize: 15
            }
            TextField {
                id: name
                width: parent.width
                visible: view.credentials
                placeholderText: DialogModel.namePlaceholder
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                Accessible.name: DialogModel.namePlaceholder
                KeyNavigation.tab: password
                onAccepted: password.forceActiveFocus()
            }
            PasswordField {
                id: password
                width: parent.width
                visible: view.credentials
                prompt: DialogModel.passwordPlaceholder
                name: DialogModel.passwordPlaceholder
                onAccepted: DialogModel.answer(0, name.text, password.text)
            }
            Flow {
                width: parent.width
                spacing: Theme.gap
                Repeater {
                    id: choices
                    model: DialogModel.buttons
                    delegate: AppButton {
                        required property string modelData
                        required property int index
                        text: modelData
                        onClicked: DialogModel.answer(index, name.text, password.text)
                    }
                }
            }
        }
    }
}
