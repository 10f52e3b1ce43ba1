pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Corvane

// One of the three catalogue lists: the episodes of its feed, as App has put
// them into the list's rows. An empty list says so.
Rectangle {
    id: view
    required property ListControlModel list
    required property string name
    visible: list.visible
    color: Theme.night
    Accessible.role: Accessible.List
    Accessible.name: name

    ListView {
        id: rows
        anchors.fill: parent
        anchors.margins: Theme.gap
        clip: true
        spacing: 8
        model: view.list.model
        activeFocusOnTab: true
        // A screen reader only sees the rows that exist: it scrolls with the bar's actions.
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
            Accessible.name: qsTr("Scroll ") + view.name
        }
        FocusInView { flickable: rows }
        delegate: ArticleListRenderer {
            width: ListView.view.width - 8
            selected: index === view.list.selectedIndex
        }
    }

    PlainLabel {
        anchors.centerIn: parent
        visible: rows.count === 0
        text: qsTr("No episodes in this list yet.")
        color: Theme.muted
    }
}
