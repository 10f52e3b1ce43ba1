import QtQuick
import QtQuick.Controls.Basic
import Corvane

// A masked field that a screen reader knows as one password text, which
// holds the keyboard itself and never gives its content away: the app's
// own accessible interface (`passwordField`, src/ui/PasswordAccessible)
// answers for it, since Qt 6.4's TextField in password mode hands its text
// to any AT-SPI client, and the text events Qt sends for it (whose payload
// is the text itself, when it is set from code) are dropped there.
TextField {
    id: field
    // What a screen reader calls the field.
    property string name
    // What the field asks for while it is empty and keeps no password.
    property string prompt
    // The length of a password kept elsewhere, shown as dots while nothing is typed.
    property int keptLength: 0
    readonly property bool passwordField: true
    signal edited()

    echoMode: TextInput.Password
    passwordCharacter: "\u25cf"
    inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
    placeholderText: keptLength > 0 ? passwordCharacter.repeat(keptLength) : prompt
    // Setting it makes the field an item its parent lists, also before a screen reader starts.
    Accessible.name: name
    onTextEdited: field.edited()
    // Kept dots read as the field's content, not as a prompt.
    Binding on placeholderTextColor {
        when: field.keptLength > 0
        value: field.color
    }
}
