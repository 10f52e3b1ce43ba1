pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// Today's programme: its title and description, what was heard of it, the play button and the today download control.
Item {
    id: screen
    required property TodayModel today
    required property FontsModel fonts
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Today")

    ScreenFlickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.gap
        name: qsTr("today")
        Column {
            id: column
            x: Theme.gap
            y: Theme.gap
            width: screen.width - 2 * Theme.gap
            spacing: Theme.gap

            Rectangle {
                id: titleBox
                width: parent.width
                height: titleRow.implicitHeight + 2 * Theme.gap
                radius: Theme.radius
                color: Theme.raised
                clip: true
                // The today download fills the title box from below as it progresses.
                ValueBar {
                    id: todayProgress
                    anchors.fill: parent
                    vertical: true
                    color: "transparent"
                    fill: Theme.accentDark
                    opacity: 0.45
                    visible: screen.today.todaydownloadbar.visible
                    fraction: screen.today.todaydownloadbar.fraction
                    name: qsTr("Download progress")
                }
                Row {
                    id: titleRow
                    x: Theme.gap
                    y: Theme.gap
                    width: parent.width - 2 * Theme.gap
                    spacing: Theme.gap
                    Image {
                        source: "qrc:/qt/qml/Corvane/icons/dbdPic.svg"
                        sourceSize { width: 88; height: 88 }
                        Accessible.ignored: true
                    }
                    Column {
                        width: parent.width - 88 - Theme.gap
                        spacing: 4
                        PlainLabel {
                            width: parent.width
                            text: "Daybreak Dispatch"
                            color: Theme.accent
                            font.pixelSize: Theme.size(screen.fonts.BoxTitleFont, 18)
                            font.bold: true
                        }
                        // Capped as a list row's title, so a long one leaves PLAY in view.
                        PlainLabel {
                            width: parent.width
                            text: screen.today.playlabel3.shownText
                            font.pixelSize: Theme.size(screen.fonts.TodayTitleFont, 22)
                            font.bold: true
                            maximumLineCount: 4
                            elide: Text.ElideRight
                            Accessible.description: text
                        }
                        PlainLabel {
                            width: parent.width
                            visible: text.length > 0
                            text: screen.today.todayHeard.text
                            color: Theme.muted
                            font.pixelSize: Theme.size(screen.fonts.DownloadFont, 11)
                            Accessible.name: screen.today.todayHeardSpoken.text
                        }
                    }
                }
            }

            NoticeCard {
                width: parent.width
                notice: screen.today.todayNotice
                AppButton {
                    text: qsTr("Retry")
                    Accessible.name: qsTr("Retry loading today's programme")
                    onClicked: App.retryToday()
                }
            }

            Row {
                spacing: Theme.gap
                AppButton {
                    id: play
                    text: qsTr("PLAY")
                    visible: screen.today.playTodayButton.visible
                    enabled: screen.today.playTodayButton.enabled
                    tint: screen.today.buttonback.visible ? Theme.text : Theme.accent
                    Accessible.name: qsTr("Play today's episode")
                    onPressed: App.pressPlayToday()
                    onClicked: App.playToday()
                }
                AppButton {
                    text: screen.today.tdlabel.text
                    visible: screen.today.tdownbut.visible
                    tint: Theme.raised
                    ink: Theme.accent
                    Accessible.name: qsTr("Download today's episode")
                    onClicked: App.downloadToday()
                }
                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !screen.today.tdownbut.visible && text.length > 0
                    text: screen.today.tdlabel.text
                    color: Theme.muted
                    font.pixelSize: Theme.size(screen.fonts.DownloadFont, 13)
                    font.bold: true
                    Accessible.name: todayProgress.visible ? text + " " + todayProgress.percent + "%" : text
                }
            }

            PlainLabel {
                width: parent.width
                text: screen.today.todayDescription.shownText
                font.pixelSize: Theme.size(screen.fonts.BodyFont, 16)
                lineHeight: 1.15
            }
        }
    }
}
