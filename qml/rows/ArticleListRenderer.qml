pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// One episode of a catalogue list: the programme's picture, the title, date
// and duration, the downloaded mark, and the play and download buttons. The
// texts, names and font sizes come finished with the row's record; the
// buttons hand the row's place back to App. The selected row (its request
// runs) shows a busy indicator in place of its picture.
Item {
    id: row
    // Its place in the view, read by the list's accessible interface (RowListAccessible).
    required property int index
    // The row's place among all the list's rows, which the buttons hand back: the filter may hide some above it.
    required property int sourceIndex
    required property string shownTitle
    required property string date
    required property string duration
    required property string icon
    required property string downloadedMark
    required property string rowName
    required property string playName
    required property string downloadName
    required property bool canDownload
    required property int promptFont
    required property int bodyFont
    required property int downloadFont
    required property string heardText
    required property real heardShare
    property bool selected: false
    // The row the arrows reached takes the keyboard, and only its buttons
    // are on the Tab path: Tab from a row cannot reach another row's.
    readonly property bool current: ListView.isCurrentItem
    focus: current

    readonly property int titleSize: Theme.size(promptFont, 18)
    readonly property int dateSize: Theme.size(bodyFont, 14)
    readonly property int smallSize: Theme.size(downloadFont, 11)
    // The picture takes a small square: the title gets the room.
    readonly property int pictureSize: 64
    // The texts take the row's width; the buttons sit under them, so a
    // phone-wide list still shows two lines of the title.
    height: head.height + buttons.height + 3 * Theme.gap
    state: selected ? "selected" : "normal"
    Accessible.role: Accessible.ListItem
    Accessible.name: rowName

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.panel
    }

    Item {
        id: head
        x: Theme.gap
        y: Theme.gap
        width: row.width - 2 * Theme.gap
        height: Math.max(row.pictureSize, texts.implicitHeight)

        Rectangle {
            id: amask
            anchors.verticalCenter: parent.verticalCenter
            width: row.pictureSize
            height: row.pictureSize
            radius: Theme.radius
            color: Theme.raised
            clip: true
            Image {
                id: listimage
                objectName: "listimage"
                anchors.fill: parent
                source: row.icon
                sourceSize { width: 192; height: 192 }
                fillMode: Image.PreserveAspectFit
                Accessible.ignored: true
            }
        }

        Throbber {
            id: throbber
            anchors.centerIn: amask
            visible: false
        }

        Column {
            id: texts
            x: amask.width + Theme.gap
            anchors.verticalCenter: parent.verticalCenter
            width: head.width - x
            spacing: 3
            PlainLabel {
                width: parent.width
                text: row.shownTitle
                font.pixelSize: row.titleSize
                font.bold: true
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            // On a narrow row the duration and the mark go under the date, which stays whole.
            Flow {
                width: parent.width
                spacing: Theme.gap
                PlainLabel {
                    id: dateLabel
                    width: Math.min(implicitWidth, parent.width)
                    text: row.date
                    color: Theme.muted
                    font.pixelSize: row.dateSize
                }
                PlainLabel {
                    id: duration
                    height: dateLabel.height
                    verticalAlignment: Text.AlignVCenter
                    text: row.duration
                    color: Theme.muted
                    font.pixelSize: row.smallSize
                    wrapMode: Text.NoWrap
                }
                PlainLabel {
                    id: mark
                    height: dateLabel.height
                    verticalAlignment: Text.AlignVCenter
                    visible: row.downloadedMark.length > 0
                    width: visible ? implicitWidth : 0
                    text: row.downloadedMark
                    color: Theme.accent
                    font.pixelSize: row.smallSize
                    font.bold: true
                    wrapMode: Text.NoWrap
                }
                PlainLabel {
                    objectName: "heardText"
                    height: dateLabel.height
                    verticalAlignment: Text.AlignVCenter
                    visible: row.heardText.length > 0
                    width: visible ? implicitWidth : 0
                    text: row.heardText
                    color: Theme.muted
                    font.pixelSize: row.smallSize
                    wrapMode: Text.NoWrap
                }
            }
        }
    }

    // The share heard, a thin bar along the row's foot.
    Rectangle {
        objectName: "heardBar"
        visible: row.heardShare > 0
        anchors { left: parent.left; bottom: parent.bottom; leftMargin: Theme.radius }
        width: (row.width - 2 * Theme.radius) * row.heardShare
        height: 3
        color: Theme.accent
        Accessible.ignored: true
    }

    Row {
        id: buttons
        anchors { right: parent.right; rightMargin: Theme.gap; top: head.bottom; topMargin: Theme.gap }
        spacing: Theme.gap
        AppButton {
            activeFocusOnTab: row.current
            text: qsTr("PLAY")
            width: 104
            height: 36
            font.pixelSize: 13
            Accessible.name: row.playName
            onClicked: App.playListItem(row.sourceIndex)
        }
        // A downloaded row has nothing to download: its mark says why the button is gone.
        AppButton {
            visible: row.canDownload
            activeFocusOnTab: row.current
            text: qsTr("DOWNLOAD")
            width: 124
            height: 36
            font.pixelSize: 12
            tint: Theme.raised
            ink: Theme.accent
            Accessible.name: row.downloadName
            onClicked: App.downloadListItem(row.sourceIndex)
        }
    }

    states: [
        State { name: "normal" },
        State {
            name: "selected"
            PropertyChanges { listimage.visible: false; throbber.visible: true }
        }
    ]
}
