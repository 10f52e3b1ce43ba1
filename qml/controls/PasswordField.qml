import QtQuick
import QtQuick.Controls.Basic
import Corvane

// A masked field whose content no assistive technology can read back. Qt
// 6.4's TextField in password mode hands its text to any AT-SPI client, so
// the editing field is hidden from accessibility and this item stands in its
// place: a password text with a name and no text of its own.
FocusScope {
    id: field
    property alias value: input.text
    property alias placeholderText: input.placeholderText
    property string name
    signal accepted()
    signal edited()
    implicitWidth: input.implicitWidth
    implicitHeight: input.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.passwordEdit: true
    Accessible.name: field.name
    Accessible.focusable: true
    Accessible.focused: input.activeFocus

    TextField {
        id: input
        anchors.fill: parent
        focus: true
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        Accessible.ignored: true
        onAccepted: field.accepted()
        onTextEdited: field.edited()
    }
}
