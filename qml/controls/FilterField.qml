import QtQuick
import QtQuick.Controls.Basic
import Corvane

// The filter above a list: the rows kept are those whose title or
// description holds every word typed, as it is typed. Ctrl+F puts the
// keyboard here while the list shows; the count of the rows kept is beside
// the field and is the field's description, read when asked for rather than
// at every key.
Item {
    id: filter
    required property ListControlModel list
    implicitHeight: field.implicitHeight

    Shortcut {
        sequence: "Ctrl+F"
        enabled: filter.visible && filter.enabled
        onActivated: field.forceActiveFocus()
    }

    TextField {
        id: field
        objectName: "filterField"
        anchors { left: parent.left; right: count.left; rightMargin: count.visible ? Theme.gap : 0 }
        placeholderText: qsTr("Filter episodes")
        text: filter.list.filter
        onTextChanged: filter.list.filter = text
        Accessible.name: qsTr("Filter episodes")
        Accessible.description: filter.list.countText
    }

    PlainLabel {
        id: count
        anchors { right: parent.right; verticalCenter: field.verticalCenter }
        visible: text.length > 0
        width: visible ? implicitWidth : 0
        text: filter.list.countText
        color: Theme.muted
        wrapMode: Text.NoWrap
    }
}
