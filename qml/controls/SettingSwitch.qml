import QtQuick
import QtQuick.Controls.Basic
import Corvane

// One setting: what it does, its switch and its help button. The switch
// shows the control; a flip by the user, by tap, key or screen reader, is
// reported with the state the user gave, and the logic sets the control.
// Qt 6.4's accessible toggle changes `checked` without toggled(), so the
// flip is read from `checked` itself.
Item {
    id: row
    required property ToggleModel toggle
    required property string label
    required property string helpName
    // The help button asks for attention first (the speed setting while off).
    property bool attention: false
    signal flipped(bool on)
    signal helpRequested()
    implicitHeight: Math.max(caption.implicitHeight, sw.implicitHeight, help.implicitHeight) + Theme.gap

    PlainLabel {
        id: caption
        anchors { left: parent.left; right: sw.left; rightMargin: Theme.gap; verticalCenter: parent.verticalCenter }
        text: row.label
        font.pixelSize: 16
        Accessible.ignored: true
    }
    Switch {
        id: sw
        anchors { right: help.left; rightMargin: Theme.gap / 2; verticalCenter: parent.verticalCenter }
        checked: row.toggle.on
        Accessible.role: Accessible.CheckBox
        Accessible.name: row.label
        Accessible.checkable: true
        Accessible.checked: checked
        // On reads as the accent colour with the knob to the right.
        indicator: Rectangle {
            implicitWidth: 52
            implicitHeight: 28
            x: sw.leftPadding
            y: (sw.height - height) / 2
            radius: height / 2
            color: sw.checked ? Theme.accent : Theme.raised
            border.width: sw.visualFocus ? 2 : 1
            border.color: sw.visualFocus ? Theme.text : Theme.line
            Rectangle {
                x: sw.checked ? parent.width - width - 3 : 3
                y: 3
                width: parent.height - 6
                height: width
                radius: width / 2
                color: sw.checked ? Theme.night : Theme.muted
            }
        }
        onCheckedChanged: {
            if (checked === row.toggle.on)
                return // the logic set it
            row.flipped(checked)
            // Shows what the logic made of it, also when it kept the old state.
            checked = Qt.binding(() => row.toggle.on)
        }
    }
    AppButton {
        id: help
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        implicitWidth: 44
        text: row.attention ? "!" : "?"
        tint: row.attention ? Theme.danger : Theme.raised
        ink: row.attention ? Theme.text : Theme.accent
        Accessible.name: row.helpName
        onClicked: row.helpRequested()
    }
}
