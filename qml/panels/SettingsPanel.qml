import QtQuick
import Corvane

// The settings panel's contents: the three switches with their help, the
// refresh rate with its choice, and the footer line.
Item {
    id: panel
    required property SettingsModel settings
    required property ShellModel shell

    ScreenFlickable {
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: footer.top; bottomMargin: Theme.gap }
        contentHeight: rows.implicitHeight
        name: qsTr("settings")
        Column {
            id: rows
            // Room for the scroll bar beside the help buttons.
            width: parent.width - Theme.gap
            spacing: Theme.gap / 2

            SettingSwitch {
                width: parent.width
                toggle: panel.settings.adToggle
                label: qsTr("Download today's programme when the app opens")
                helpName: qsTr("About automatic download")
                onFlipped: (on) => App.setAutoDownload(on)
                onHelpRequested: App.showDownloadHelp()
            }
            SettingSwitch {
                width: parent.width
                toggle: panel.settings.dpToggle
                label: qsTr("Delete a download once it has been played to the end")
                helpName: qsTr("About deleting played downloads")
                onFlipped: (on) => App.setDeletePlayed(on)
                onHelpRequested: App.showDeleteHelp()
            }
            SettingSwitch {
                width: parent.width
                visible: panel.settings.settinggroup3.visible
                toggle: panel.settings.spToggle
                label: qsTr("Speed control (play faster at the same pitch)")
                attention: panel.settings.speedhelpurgent.visible
                helpName: attention ? qsTr("About speed control, read before enabling") : qsTr("About speed control")
                onFlipped: (on) => App.setSpeedControl(on)
                onHelpRequested: App.showSpeedHelp()
            }
            Item {
                width: parent.width
                implicitHeight: rate.implicitHeight + Theme.gap
                PlainLabel {
                    anchors { left: parent.left; right: rate.left; rightMargin: Theme.gap; verticalCenter: parent.verticalCenter }
                    text: qsTr("Refresh the episode list")
                    font.pixelSize: 16
                    Accessible.ignored: true
                }
                AppButton {
                    id: rate
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: panel.settings.refreshMode.text
                    tint: Theme.raised
                    ink: Theme.accent
                    Accessible.name: qsTr("Refresh rate: %1").arg(text)
                    onClicked: App.showRefreshView()
                }
            }
        }
    }

    PlainLabel {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        horizontalAlignment: Text.AlignHCenter
        color: Theme.muted
        // The logic's size suits a phone's screen; a small window's few pixels would make it unreadable.
        font.pixelSize: Math.max(Theme.size(panel.shell.footer.fontSize, 11), 10)
        text: panel.shell.footer.text
    }

    // The refresh view: the two rates to choose from.
    FocusReturn { scope: refresh; open: panel.shell.refreshview.visible }
    Rectangle {
        id: refresh
        anchors.fill: parent
        visible: panel.shell.refreshview.visible
        color: Theme.panel
        Accessible.role: Accessible.Pane
        Accessible.name: qsTr("Refresh rate")
        MouseArea { anchors.fill: parent } // the rows below take no taps
        Column {
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: Theme.gap
            PlainLabel {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("How often should the episode list refresh?")
                font.pixelSize: 17
            }
            AppButton {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 240)
                text: qsTr("Daily")
                onClicked: App.chooseDaily()
            }
            AppButton {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 240)
                text: qsTr("Weekly")
                onClicked: App.chooseWeekly()
            }
        }
    }
}
