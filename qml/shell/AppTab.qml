pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// One tab of the tab bar, bound to its tab control. A press runs the tab's
// own operation; the look follows the control's mark, which the logic sets.
Rectangle {
    id: tab
    required property TabModel model
    // A screen reader reads this item through the app's own tab accessibility.
    readonly property bool tabControl: true
    function activated() { model.activate() }

    readonly property bool selected: model.selected
    color: selected ? Theme.raised : "transparent"
    radius: Theme.radius
    opacity: model.enabled ? 1 : 0.4
    // A screen reader reads a tab that cannot be pressed as disabled.
    enabled: model.enabled
    visible: model.visible

    activeFocusOnTab: true
    Accessible.role: Accessible.PageTab
    Accessible.name: model.myprompt
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.selected: selected
    Accessible.onPressAction: if (model.enabled) tab.activated()
    Keys.onSpacePressed: if (model.enabled) tab.activated()
    Keys.onReturnPressed: if (model.enabled) tab.activated()
    // The arrow keys move along the tab bar.
    Keys.onLeftPressed: tab.nextItemInFocusChain(false).forceActiveFocus()
    Keys.onRightPressed: tab.nextItemInFocusChain(true).forceActiveFocus()

    Column {
        anchors.centerIn: parent
        spacing: 2
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/qt/qml/Corvane/" + tab.model.icon
            sourceSize { width: 24; height: 24 }
            opacity: tab.selected ? 1 : 0.75
            Accessible.ignored: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: tab.width - 4
            horizontalAlignment: Text.AlignHCenter
            text: tab.model.myprompt
            textFormat: Text.PlainText
            color: tab.selected ? Theme.accent : Theme.muted
            // The caption shrinks to its tab's width on narrow windows.
            font.pixelSize: Math.round(Theme.size(tab.model.PromptFont, 17) * 0.72)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            font.bold: tab.selected
            Accessible.ignored: true
        }
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 6 }
        height: 3
        radius: 1.5
        color: Theme.accent
        visible: tab.selected
    }
    border.width: activeFocus ? 2 : 0
    border.color: Theme.accent
    TapHandler { onTapped: if (tab.model.enabled) tab.activated() }
}
