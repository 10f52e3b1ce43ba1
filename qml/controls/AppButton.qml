import QtQuick
import QtQuick.Controls.Basic
import Corvane

// A button that a screen reader can press: Qt 6.4's Button reports the
// press action as done without emitting clicked(). On a desktop it lights up
// under the mouse, names itself in a tooltip, and Enter presses it as Space does.
Button {
    id: control
    property color tint: Theme.accent
    property color ink: Theme.night
    // The caption shrinks to the button's width instead of being cut, for
    // buttons that share a narrow window's width.
    property bool fit: false
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    hoverEnabled: true
    ToolTip.visible: hovered && ToolTip.text.length > 0
    ToolTip.delay: 600
    ToolTip.text: control.Accessible.name
    font.pixelSize: 16
    font.bold: true
    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? control.ink : Theme.muted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        fontSizeMode: control.fit ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: 11
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 44
        radius: height / 2
        color: !control.enabled ? Theme.raised
             : control.down ? Qt.darker(control.tint, 1.2)
             : control.hovered ? Qt.lighter(control.tint, 1.25)
             : control.tint
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.text
    }
}
