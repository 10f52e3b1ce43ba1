import QtQuick
import Corvane

// A bar filled to `fraction` (0 to 1), from the left or, `vertical`, from
// the bottom. A screen reader reads it as a progress bar named `name` with
// its share in percent, through the app's own accessible interface, when it
// asks: the bar follows time and announces nothing (its share is not called
// `value`, which Qt would announce at every change).
Rectangle {
    id: bar
    required property string name
    readonly property bool valueBar: true
    property real fraction
    property color fill: Theme.accent
    property bool filled: true
    property bool vertical: false
    readonly property real percent: Math.round(Math.min(1, Math.max(0, fraction)) * 100)
    color: Theme.line
    Accessible.role: Accessible.ProgressBar
    Accessible.name: name

    Rectangle {
        anchors.bottom: parent.bottom
        width: bar.vertical ? parent.width : parent.width * bar.percent / 100
        height: bar.vertical ? parent.height * bar.percent / 100 : parent.height
        radius: parent.radius
        color: bar.fill
        visible: bar.filled
    }
}
