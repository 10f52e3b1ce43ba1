pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Corvane

// The one window: header, tabs, the screen the tab chooses, and the panels
// that slide over it. Everything shown comes from App's controls.
Window {
    id: window
    width: 405
    height: 720
    minimumWidth: 320
    minimumHeight: 560
    visible: true
    color: Theme.night
    title: "CORVANE Radio"

    readonly property ShellModel shell: App.shell
    Component.onCompleted: App.init()

    Item {
        id: frame
        anchors.fill: parent

        Rectangle {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 64
            color: Theme.night
            Image {
                id: logo
                anchors { left: parent.left; leftMargin: Theme.gap; verticalCenter: parent.verticalCenter }
                source: "qrc:/qt/qml/Corvane/icons/logo.svg"
                sourceSize: Qt.size(210, 40)
                visible: window.shell.logo1.visible
                Accessible.role: Accessible.Graphic
                Accessible.name: "CORVANE Radio"
            }
        }

        TabStrip {
            id: tabs
            anchors { left: parent.left; right: parent.right; top: header.bottom }
            shell: window.shell
            onTabActivated: (index) => {
                if (index === 1)
                    App.shiftSettings()
            }
        }

        Item {
            id: content
            anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: footer.top }
            clip: true
            TodayScreen { anchors.fill: parent; today: App.today; fonts: App.fonts }
            Cover {
                anchors.fill: parent
                visible: window.shell.offlineview.visible && !App.catalogue.bookmarkList.visible
                control: window.shell.offlineview
                heading: "No Connection Found!"
                text: window.shell.offlineDescription.text
            }
            SlidingPanel {
                width: parent.width
                height: parent.height
                control: window.shell.settingsview
                title: qsTr("Settings")
            }
            SlidingPanel {
                width: parent.width
                height: parent.height
                control: window.shell.playerview
                title: qsTr("Now playing")
            }
            SlidingPanel {
                width: parent.width
                height: parent.height
                control: window.shell.loginview
                title: qsTr("Member login")
            }
            Throbber {
                anchors.centerIn: parent
                visible: window.shell.throbber.visible
            }
        }

        PlainLabel {
            id: footer
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 6 }
            horizontalAlignment: Text.AlignHCenter
            color: Theme.muted
            font.pixelSize: Theme.size(window.shell.footer.fontSize, 11)
            text: window.shell.footer.text
        }
    }

    Cover {
        anchors.fill: parent
        control: window.shell.downcover
        heading: "Low Memory!"
        text: window.shell.danger.text
    }

    Splash {
        anchors.fill: parent
        visible: window.shell.splash.visible
    }

    DialogView {
        anchors.fill: parent
    }
}
