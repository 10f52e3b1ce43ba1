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

    // The focus of a panel or dialog that went away comes back to the window's keys.
    onActiveFocusItemChanged: if (!activeFocusItem || activeFocusItem === contentItem) frame.forceActiveFocus()

    // Desktop keys stand for the device keys: Escape (or the mouse's back
    // button) is back, which the app takes as a desktop's back. Ctrl+Q and
    // the window's close button quit; F1 and "?" list the keys.
    function back() {
        return App.onDesktopBack()
    }

    Item {
        id: frame
        anchors.fill: parent
        focus: true
        // Under a dialog nothing takes a tap, a key or the focus; afterwards the keys come back here.
        enabled: !DialogModel.active
        onEnabledChanged: if (enabled) forceActiveFocus()
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Q && (event.modifiers & Qt.ControlModifier)) {
                App.quit()
                event.accepted = true
                return
            }
            // A text field takes its "?" before it comes here.
            if (event.key === Qt.Key_F1 || event.text === "?") {
                App.showKeys()
                event.accepted = true
                return
            }
            if (event.key === Qt.Key_Space && window.shell.panels.top === window.shell.playerview) {
                App.player.playPause()
                event.accepted = true
                return
            }
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
                event.accepted = window.back()
                return
            }
            let key = App.Other
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                key = App.Enter
            else if (event.key === Qt.Key_Menu)
                key = App.Menu
            else if (event.key === Qt.Key_F && (event.modifiers & Qt.ControlModifier))
                key = App.Search
            else if (event.key === Qt.Key_Tab && window.shell.loginview.visible)
                key = App.Next
            if (key === App.Other)
                return
            event.accepted = App.onKeyDown(key)
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.BackButton
            onClicked: window.back()
        }

        // On a wide window the app keeps its width, centred: lines and the slider stay readable.
        Item {
            id: column
            anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
            width: Math.min(parent.width, Theme.contentWidth)
        }

        Rectangle {
            id: header
            anchors { left: column.left; right: column.right; top: parent.top }
            height: 64
            color: Theme.night
            SwipeArea { anchors.fill: parent }
            Image {
                id: logo
                anchors { left: parent.left; leftMargin: Theme.gap; verticalCenter: parent.verticalCenter }
                source: "qrc:/qt/qml/Corvane/icons/logo.svg"
                sourceSize { width: 210; height: 40 }
                visible: window.shell.logo1.visible
                Accessible.role: Accessible.Graphic
                Accessible.name: "CORVANE Radio"
                Accessible.description: qsTr("Double tap for the device details")
                // A screen reader's press stands for the double tap.
                Accessible.onPressAction: App.showServiceString()
                TapHandler { onDoubleTapped: App.showServiceString() }
            }
            AccountButton { id: account; anchors { right: parent.right; rightMargin: Theme.gap; verticalCenter: parent.verticalCenter } }
        }

        // The ticker's own strip under the header: beside the logo a phone-wide
        // window left it a hundred pixels, three clipped lines of a message.
        TickerStrip {
            id: tickerStrip
            anchors { left: column.left; right: column.right; top: header.bottom; leftMargin: Theme.gap; rightMargin: Theme.gap }
            height: 44
            ticker: App.ticker2
            covered: window.shell.splash.visible || window.shell.downcover.visible
        }

        TabStrip {
            id: tabs
            anchors { left: column.left; right: column.right; top: tickerStrip.bottom; topMargin: Theme.gap / 2 }
            shell: window.shell
        }

        Item {
            id: content
            anchors { left: column.left; right: column.right; top: tabs.bottom; bottom: parent.bottom }
            clip: true
            // The screens: under a panel they take no tap, key or focus, and
            // once it covers them a screen reader no longer finds them.
            Item {
                anchors.fill: parent
                enabled: !(window.shell.settingsview.visible || window.shell.playerview.visible || window.shell.loginview.visible)
                visible: !(settingsPanel.covering || playerPanel.covering || loginPanel.covering)
                TodayScreen { id: todayScreen; anchors.fill: parent; visible: App.catalogue.todayview.visible; today: App.today; fonts: App.fonts }
                DownloadedList { anchors.fill: parent; list: App.catalogue.bookmarkList }
                CatalogueList {
                    anchors.fill: parent; list: App.catalogue.dailyList; notice: App.catalogue.dailyNotice
                    name: qsTr("Daily episodes"); retryName: qsTr("Retry loading the daily list")
                }
                CatalogueList {
                    anchors.fill: parent; list: App.catalogue.firesideList; notice: App.catalogue.firesideNotice
                    name: qsTr("Fireside episodes"); retryName: qsTr("Retry loading the Fireside list")
                }
                CatalogueList {
                    anchors.fill: parent; list: App.catalogue.archiveList; notice: App.catalogue.archiveNotice
                    name: qsTr("Archive episodes"); retryName: qsTr("Retry loading the archive")
                }
                Cover {
                    anchors.fill: parent
                    visible: window.shell.offlineview.visible && !App.catalogue.bookmarkList.visible
                    control: window.shell.offlineview
                    heading: "No Connection Found!"
                    text: window.shell.offlineDescription.text
                }
            }
            // The panels: the one opened last lies on top (the logic keeps the
            // order, and Escape closes that one). Once it is in place the panels
            // under it are hidden, as the screens are.
            Item {
                id: panels
                anchors.fill: parent
                function depthOf(control) {
                    const order = window.shell.panels.order
                    for (let i = 0; i < order.length; ++i) {
                        if (order[i] === control)
                            return i
                    }
                    return -1
                }
                function isTop(control) { return window.shell.panels.top === control }
                // Whether `above` lies in place over `below`.
                function covers(above, below) { return above.covering && above.z > below.z }
                SlidingPanel {
                    id: settingsPanel
                    width: parent.width
                    height: parent.height
                    z: panels.depthOf(control)
                    topmost: panels.isTop(control)
                    buried: panels.covers(playerPanel, settingsPanel) || panels.covers(loginPanel, settingsPanel)
                    control: window.shell.settingsview
                    home: tabs.shownTab
                    title: qsTr("Settings")
                    SettingsPanel { anchors.fill: parent; settings: App.settings; shell: window.shell }
                }
                PlayerPanel {
                    id: playerPanel
                    width: parent.width
                    height: parent.height
                    z: panels.depthOf(view)
                    topmost: panels.isTop(view)
                    buried: panels.covers(settingsPanel, playerPanel) || panels.covers(loginPanel, playerPanel)
                    view: window.shell.playerview
                    home: tabs.shownTab
                    p: App.playerPanel
                    player: App.player
                }
                LoginPanel {
                    id: loginPanel
                    width: parent.width
                    height: parent.height
                    z: panels.depthOf(control)
                    topmost: panels.isTop(control)
                    buried: panels.covers(settingsPanel, loginPanel) || panels.covers(playerPanel, loginPanel)
                    control: window.shell.loginview
                    home: tabs.shownTab
                    login: App.login
                    // After a login the keyboard starts on today's programme.
                    Connections {
                        target: App
                        function onFocusTodayRequested() { loginPanel.opener = todayScreen }
                    }
                }
            }
            Cover {
                anchors.fill: parent
                control: window.shell.warning2
                heading: qsTr("Login required")
                text: qsTr("Please log in with your member account to continue listening.")
            }
            Throbber {
                anchors.centerIn: parent
                visible: window.shell.throbber.visible
                covered: window.shell.splash.visible || window.shell.downcover.visible
            }
        }
    }

    Cover {
        anchors.fill: parent
        control: window.shell.downcover
        heading: "Low Memory!"
        text: window.shell.danger.text
    }

    // Made only while it shows: its picture is window-sized, twice over in the software renderer.
    Loader {
        anchors.fill: parent
        active: window.shell.splash.visible
        source: "shell/Splash.qml"
    }

    DialogView {
        anchors.fill: parent
        home: tabs.shownTab
    }

    LiveRegion {
        objectName: "liveRegion"
        announcer: window.shell.announcer
    }
}
