pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Corvane

// One of the three catalogue lists: the episodes of its feed, as App has put
// them into the list's rows. An empty list says so; a list whose feed could
// not be had says why, with a retry.
Rectangle {
    id: view
    required property ListControlModel list
    required property NoticeModel notice
    required property string name
    required property string retryName
    visible: list.visible
    color: Theme.night
    // Escape empties the filter first; with nothing typed it goes on to the window.
    Keys.onEscapePressed: (event) => {
        event.accepted = view.list.filter.length > 0
        view.list.filter = ""
    }

    NoticeCard {
        id: failed
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.gap }
        notice: view.notice
        AppButton {
            text: qsTr("Retry")
            Accessible.name: view.retryName
            onClicked: App.retryList()
        }
    }

    FilterField {
        id: filter
        anchors { left: parent.left; right: parent.right; margins: Theme.gap }
        y: failed.visible ? failed.height + 2 * Theme.gap : Theme.gap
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
        // Read as a list of all the model's rows, made or not (RowListAccessible);
        // arrows move between rows, Tab goes on to the current row's buttons.
        Accessible.role: Accessible.List
        // Entered with no row current, the keyboard lands on the first row.
        onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
        Accessible.name: view.name
        activeFocusOnTab: true
        // A screen reader only sees the rows that exist: it scrolls with the bar's actions.
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
            Accessible.name: qsTr("Scroll ") + view.name
        }
        FocusInView { flickable: rows }
        delegate: ArticleListRenderer {
            width: ListView.view.width - 8
            selected: sourceIndex === view.list.selectedIndex
        }
    }

    PlainLabel {
        anchors.centerIn: parent
        visible: rows.count === 0 && !failed.visible
        text: view.list.filter.trim().length > 0 ? qsTr("No episode holds these words.") : qsTr("No episodes in this list yet.")
        color: Theme.muted
    }
}
