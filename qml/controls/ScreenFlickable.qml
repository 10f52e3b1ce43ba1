import QtQuick
import QtQuick.Controls.Basic
import Corvane

// The scrolled area of a screen or panel: a scroll bar shows whenever its
// content is taller than the window leaves room for, and the item with the
// keyboard focus is scrolled into view.
Flickable {
    id: area
    // What the scroll bar scrolls, for a screen reader.
    property string name
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        // Shown whenever there is more to see; the style's own fading would draw for a while after each change.
        policy: ScrollBar.AlwaysOn
        visible: size < 1
        Accessible.name: qsTr("Scroll ") + area.name
    }
    FocusInView { flickable: area }
}
