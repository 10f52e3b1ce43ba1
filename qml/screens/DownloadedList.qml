pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Corvane

// The downloaded list (bookmarkList): one row per downloaded episode, oldest
// download first, as App has put them into the list's rows.
Rectangle {
    id: view
    required property ListControlModel list
    visible: list.visible
    color: Theme.night
    // Escape empties the filter first; with nothing typed it goes on to the window.
    Keys.onEscapePressed: (event) => {
        event.accepted = view.list.filter.length > 0
        view.list.filter = ""
    }

    FilterField {
        id: filter
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.gap }
        list: view.list
    }

    ListView {
        id: rows
        anchors.fill: parent
        anchors.margins: Theme.gap
        anchors.topMargin: filter.y + filter.height + Theme.gap
        clip: true
        spacing: 8
        model: view.list.model
        activeFocusOnTab: true
        // Read as a list of all the model's rows, made or not (RowListAccessible);
        // arrows move between rows, Tab goes on to the current row's buttons.
        Accessible.role: Accessible.List
        // Entered with no row current, the keyboard lands on the first row.
        onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
        Accessible.name: qsTr("Downloaded podcasts")
        // A screen reader only sees the rows that exist: it scrolls with the bar's actions.
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
            Accessible.name: qsTr("Scroll downloaded podcasts")
        }
        FocusInView { flickable: rows }
        delegate: BookmarkListRenderer {
            width: ListView.view.width - 8
            selected: sourceIndex === view.list.selectedIndex
        }
    }
}
