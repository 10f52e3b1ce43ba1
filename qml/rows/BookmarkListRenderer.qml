pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// One downloaded episode of the downloaded list: the programme's icon, the
// title and date, and the play and delete buttons. The texts, names and font
// sizes come finished with the row's record; the buttons hand the row's place
// back to App. A pressed row shows its icon twice as large; the selected row
// (its request runs) shows a busy indicator in place of the icon.
Item {
    id: row
    // Its place in the view, read by the list's accessible interface (RowListAccessible).
    required property int index
    // The row's place among all the list's rows, which the buttons hand back: the filter may hide some above it.
    required property int sourceIndex
    required property string shownTitle
    required property string mypubDateFormatted
    required property string icon
    required property string locallabel
    required property string rowName
    required property string heardText
    required property real heardShare
    required property string playName
    required property string deleteName
    required property int promptFont
    required property int bodyFont
    required property int downloadFont
    property bool selected: false
    // The row the arrows reached takes the keyboard, and only its buttons
    // are on the Tab path: Tab from a row cannot reach another row's.
    readonly property bool current: ListView.isCurrentItem
    focus: current

    // Where the text column starts: beside a square icon as high as the row.
    readonly property int myX: height + 10
    property real myY: 20

    readonly property int titleSize: Theme.size(promptFont, 18)
    readonly property int dateSize: Theme.size(bodyFont, 14)
    readonly property int smallSize: Theme.size(downloadFont, 11)
    // From the font sizes alone (two title lines at most): the text column's
    // width follows the height through myX.
    height: Math.max(88, Math.round(myY + 2.5 * titleSize + 1.3 * (dateSize + smallSize) + 8))
    state: selected ? "selected" : press.pressed ? "hovered" : "normal"
    Accessible.role: Accessible.ListItem
    Accessible.name: rowName

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.panel
    }

    TapHandler { id: press }

    Rectangle {
        id: amask
        width: row.height
        height: row.height
        radius: Theme.radius
        color: Theme.raised
        clip: true
        z: 2
        transformOrigin: Item.TopLeft
        Image {
            id: listimage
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
        z: 3
        visible: false
    }

    Column {
        id: texts
        x: row.myX
        y: row.myY
        width: rightcolor.x - x - Theme.gap
        spacing: 4
        PlainLabel {
            width: parent.width
            text: row.shownTitle
            font.pixelSize: row.titleSize
            font.bold: true
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        PlainLabel {
            width: parent.width
            text: row.mypubDateFormatted
            color: Theme.muted
            font.pixelSize: row.dateSize
        }
        PlainLabel {
            id: locallabel
            width: parent.width
            // What was heard goes beside the length: the row's height has no room for a line more.
            text: row.heardText.length > 0 ? row.locallabel + "  ·  " + row.heardText : row.locallabel
            color: Theme.accent
            font.pixelSize: row.smallSize
            font.bold: true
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

    Rectangle {
        id: rightcolor
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: buttons.width + Theme.gap
        radius: Theme.radius
        color: Theme.raised
        Column {
            id: buttons
            anchors.centerIn: parent
            spacing: 6
            AppButton {
                activeFocusOnTab: row.current
                text: qsTr("PLAY")
                width: 84
                height: 36
                font.pixelSize: 13
                Accessible.name: row.playName
                onClicked: App.playBookmark(row.sourceIndex)
            }
            AppButton {
                id: deletebut
                activeFocusOnTab: row.current
                text: qsTr("DELETE")
                width: 84
                height: 36
                font.pixelSize: 13
                tint: Theme.danger
                ink: Theme.text
                Accessible.name: row.deleteName
                onClicked: App.requestDelete(row.sourceIndex)
            }
        }
    }

    states: [
        State { name: "normal" },
        State {
            name: "hovered"
            PropertyChanges { amask.x: -40; amask.y: -40; amask.scale: 2; amask.z: 5 }
        },
        State {
            name: "selected"
            PropertyChanges { listimage.visible: false; throbber.visible: true }
        }
    ]
    transitions: [
        Transition {
            to: "hovered"
            NumberAnimation { properties: "x,y,scale"; duration: 160; easing.type: Easing.OutCubic }
        },
        Transition {
            from: "hovered"
            NumberAnimation { properties: "x,y,scale"; duration: 120; easing.type: Easing.InCubic }
        }
    ]
}
