pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Corvane

// The player panel: slides up over the screens while an episode is open.
// The start and the end of its hide transition pause the player.
Rectangle {
    id: panel
    required property ControlModel view
    required property PlayerPanelModel p
    required property SoundPlayerModel player
    readonly property SoundPlayerControlsModel c: player.controls
    // The panel opened last of those that show.
    property bool topmost: true
    // Under another panel that is in place: hidden, as the screens are.
    property bool buried: false
    // Where the keyboard goes at the close when the control that opened the panel cannot take it.
    property Item home: null
    // In place over the screens (not sliding).
    readonly property bool covering: view.visible && !slideAway.running
    color: Theme.panel
    visible: (view.visible || slideAway.running) && !buried
    y: view.visible ? 0 : parent.height
    Behavior on y {
        NumberAnimation {
            id: slideAway
            duration: 240
            easing.type: Easing.OutCubic
            onRunningChanged: if (!panel.view.visible) App.hidePlayer()
        }
    }
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Player")
    MouseArea { anchors.fill: parent } // the screens below take no taps
    TabCycle { scope: panel; active: panel.view.visible && panel.topmost }
    FocusReturn { scope: panel; open: panel.view.visible; home: panel.home }
    FocusReturn { scope: chapterView; open: panel.p.chapterview.visible; home: panel.home }
    FocusReturn { scope: sleepView; open: panel.p.sleepview.visible; home: panel.home }
    // In place on top (opened, or a panel over it gone), the panel takes the keyboard on its play button.
    readonly property bool inPlace: covering && topmost && !buried
    onInPlaceChanged: if (inPlace && transport.visible) transport.forceActiveFocus()

    // Under the chapter or sleep view the panel's own controls take no tap or
    // focus, and a screen reader does not find them.
    readonly property bool viewOpen: p.chapterview.visible || p.sleepview.visible

    ScreenFlickable {
        anchors.fill: parent
        visible: !panel.viewOpen
        contentHeight: body.implicitHeight + 2 * Theme.gap
        name: qsTr("player")
        Column {
            id: body
            x: Theme.gap
            y: Theme.gap
            width: panel.width - 2 * Theme.gap
            spacing: Theme.gap

            Row {
                width: parent.width
                spacing: Theme.gap
                AppButton {
                    id: close
                    text: qsTr("Close")
                    tint: Theme.raised
                    ink: Theme.text
                    implicitWidth: 84
                    Accessible.name: qsTr("Close player")
                    onClicked: App.goBackPlayer()
                }
                Column {
                    width: parent.width - close.width - Theme.gap
                    anchors.verticalCenter: parent.verticalCenter
                    PlainLabel { width: parent.width; text: panel.p.tit.shownText; color: Theme.accent; font.pixelSize: 18; font.bold: true; elide: Text.ElideRight; wrapMode: Text.NoWrap }
                    PlainLabel { width: parent.width; text: panel.p.sub.shownText; color: Theme.muted; font.pixelSize: 13 }
                }
            }

            // What plays: the episode with its programme, and the chapter.
            Column {
                width: parent.width
                spacing: 2
                PlainLabel {
                    width: parent.width
                    text: panel.p.nowPlaying.shownText
                    font.pixelSize: 16
                    font.bold: true
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    Accessible.description: qsTr("Now playing")
                }
                PlainLabel {
                    width: parent.width
                    visible: text !== ""
                    text: panel.p.chapterTitle.shownText
                    color: Theme.muted
                    font.pixelSize: 14
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Accessible.description: qsTr("Chapter")
                }
            }

            NoticeCard {
                width: parent.width
                notice: panel.p.stallNotice
                AppButton {
                    text: qsTr("Retry")
                    Accessible.name: qsTr("Retry the stream")
                    onClicked: App.retryStream()
                }
                AppButton {
                    text: qsTr("Close")
                    tint: Theme.panel // the card itself is raised
                    ink: Theme.text
                    Accessible.name: qsTr("Close the stalled player")
                    onClicked: App.goBackPlayer()
                }
            }
            NoticeCard { width: parent.width; notice: panel.p.soundNotice }
            ResumeNotice { width: parent.width; notice: panel.p.resumeNotice }

            Row {
                width: parent.width
                spacing: Theme.gap
                Image {
                    source: panel.p.imageDisplay1.source
                    sourceSize { width: 96; height: 96 }
                    Accessible.role: Accessible.Graphic
                    Accessible.name: panel.p.tit.shownText
                }
                Column {
                    width: parent.width - 96 - Theme.gap
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    PlainLabel {
                        width: parent.width
                        visible: panel.c.stat.visible
                        text: panel.c.stat.text
                        color: Theme.muted
                        font.pixelSize: 14
                        Accessible.role: Accessible.StatusBar
                    }
                    ValueBar {
                        width: parent.width
                        height: 6
                        radius: 3
                        visible: panel.c.outerbar.visible
                        fraction: panel.c.bar.fraction
                        filled: panel.c.bar.visible
                        name: qsTr("Loaded")
                    }
                }
            }

            Slider {
                width: parent.width
                visible: panel.c.slide.visible
                enabled: panel.c.slide.enabled
                from: panel.c.slide.minimum
                to: Math.max(panel.c.slide.maximum, panel.c.slide.minimum + 1)
                value: panel.c.slide.value
                live: true
                // What a screen reader is told the range is: the episode's length in seconds.
                readonly property real minimumValue: panel.c.slide.minimum
                readonly property real maximumValue: panel.c.slide.maximum
                Accessible.name: qsTr("Position")
                // Time moves the value; only the user's moves are told, in words.
                readonly property bool quietValue: true
                Accessible.description: panel.player.positionWords
                onActiveFocusChanged: if (activeFocus) panel.player.tellPosition()
                // Held, the ticks leave it to the user; let go, playback goes on from there.
                onPressedChanged: pressed ? panel.player.startSeek() : panel.player.seekTo(value)
                // A value that is not the player's, set while no pointer holds the handle, came from
                // outside (a screen reader's "set value", a switch device): it seeks, once, since the
                // seek gives the player that value. The player's own arrives clamped to the range.
                onValueChanged: {
                    if (!pressed && enabled && value !== Math.min(Math.max(panel.c.slide.value, from), to))
                        panel.player.seekTo(value)
                }
                Keys.onLeftPressed: panel.player.seekBy(-15)
                Keys.onRightPressed: panel.player.seekBy(15)
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Home)
                        panel.player.seekTo(from)
                    else if (event.key === Qt.Key_End)
                        panel.player.seekTo(panel.c.slide.maximum)
                    else if (event.key === Qt.Key_PageUp)
                        panel.player.seekBy(60)
                    else if (event.key === Qt.Key_PageDown)
                        panel.player.seekBy(-60)
                    else
                        return
                    event.accepted = true
                }
            }

            Item {
                width: parent.width
                height: 18
                // The times move every second: a screen reader reads them when asked, and is not told each change.
                PlainLabel {
                    anchors.left: parent.left
                    text: panel.player.elapse
                    color: Theme.muted
                    font.pixelSize: 13
                    Accessible.name: panel.player.elapsedWords
                    readonly property bool quietName: true
                }
                PlainLabel { anchors.horizontalCenter: parent.horizontalCenter; text: panel.p.tote.text; color: Theme.muted; font.pixelSize: 13; Accessible.name: qsTr("Total ") + text }
                PlainLabel {
                    anchors.right: parent.right
                    text: panel.player.remaining
                    color: Theme.muted
                    font.pixelSize: 13
                    Accessible.name: panel.player.remainingWords
                    readonly property bool quietName: true
                }
            }

            // The chapter and skip buttons around the play button.
            Row {
                id: transportRow
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.gap / 2
                // On a narrow window the four small buttons and the play button share its width.
                readonly property real small: Math.min(52, (body.width - 4 * spacing) / 6)
                AppButton {
                    text: "|<"
                    width: transportRow.small
                    horizontalPadding: 4
                    fit: true
                    visible: panel.c.chapterbackbut.visible
                    tint: Theme.raised
                    ink: Theme.accent
                    Accessible.name: qsTr("Previous chapter")
                    onClicked: panel.player.doChapPrev()
                }
                AppButton {
                    text: "-15"
                    width: transportRow.small
                    horizontalPadding: 4
                    fit: true
                    visible: panel.c.skipbackbut.visible
                    tint: Theme.raised
                    ink: Theme.accent
                    Accessible.name: qsTr("Back 15 seconds")
                    onClicked: panel.player.jumpBack()
                }
                // PLAY, PAUSE and RESUME share one place and one item, so the
                // keyboard stays on it as one turns into the other.
                AppButton {
                    id: transport
                    text: panel.player.transportText
                    width: Math.min(implicitWidth, body.width - 4 * (transportRow.small + transportRow.spacing))
                    fit: true
                    visible: panel.c.playBtn.visible || panel.c.pauseBtn.visible || panel.c.resumeBtn.visible
                    onClicked: panel.player.playPause()
                }
                AppButton {
                    text: "+15"
                    width: transportRow.small
                    horizontalPadding: 4
                    fit: true
                    visible: panel.c.skipaheadbut.visible
                    tint: Theme.raised
                    ink: Theme.accent
                    Accessible.name: qsTr("Forward 15 seconds")
                    onClicked: panel.player.jumpAhead()
                }
                AppButton {
                    text: ">|"
                    width: transportRow.small
                    horizontalPadding: 4
                    fit: true
                    visible: panel.c.chapteraheadbut.visible
                    tint: Theme.raised
                    ink: Theme.accent
                    Accessible.name: qsTr("Next chapter")
                    onClicked: panel.player.doChapNext()
                }
            }

            // The position in the episode, for the eye only.
            ValueBar {
                width: parent.width
                height: 3
                visible: panel.p.slide.visible
                fraction: panel.player.playedFraction
                fill: Theme.accentDark
                name: qsTr("Played")
                Accessible.ignored: true // the slider reads the place
            }

            Row {
                id: menu
                width: parent.width
                spacing: Theme.gap / 2
                visible: panel.p.barMenu.visible
                // Without the speed button the other two share the row.
                readonly property real share: (width - spacing * (speed.visible ? 2 : 1)) / (speed.visible ? 3 : 2)
                AppButton {
                    id: speed
                    visible: panel.p.speedlabel.visible
                    width: menu.share
                    horizontalPadding: 4
                    fit: true
                    text: panel.p.butt1label.text
                    enabled: panel.p.butt1.enabled
                    tint: Theme.raised
                    ink: Theme.accent
                    onClicked: App.shiftSpeed()
                }
                AppButton {
                    width: menu.share
                    horizontalPadding: 4
                    fit: true
                    text: qsTr("Chapters")
                    enabled: panel.p.butt2.enabled
                    tint: Theme.raised
                    ink: Theme.accent
                    onClicked: App.shiftChapterView()
                }
                AppButton {
                    width: menu.share
                    horizontalPadding: 4
                    fit: true
                    text: panel.p.sleeplabel.text
                    tint: Theme.raised
                    ink: Theme.accent
                    onClicked: App.shiftSleepView()
                }
            }

            PlainLabel {
                width: parent.width
                visible: panel.p.sleepcount.visible
                text: panel.p.sleepcount.text
                color: Theme.muted
                font.pixelSize: 13
                horizontalAlignment: Text.AlignRight
                Accessible.name: qsTr("Sleep in ") + text
            }

            Rectangle {
                id: area
                width: parent.width
                height: 52
                radius: Theme.radius
                color: Theme.raised
                visible: panel.p.downloadarea.visible
                clip: true
                ValueBar {
                    id: downloadProgress
                    anchors.fill: parent
                    color: "transparent"
                    fill: Theme.accentDark
                    opacity: 0.5
                    visible: panel.p.downloadbar.visible
                    fraction: panel.p.downloadbar.fraction
                    name: qsTr("Download progress")
                }
                PlainLabel {
                    anchors.centerIn: parent
                    text: panel.p.dlabel.text
                    color: Theme.accent
                    font.bold: true
                    visible: !panel.p.downbut.visible
                    Accessible.name: downloadProgress.visible ? text + " " + downloadProgress.percent + "%" : text
                }
                AppButton {
                    anchors.centerIn: parent
                    visible: panel.p.downbut.visible
                    text: panel.p.dlabel.text
                    Accessible.name: qsTr("Download this episode")
                    onClicked: App.downloadThis()
                }
            }

            PlainLabel {
                width: parent.width
                text: panel.p.desc.shownText
                font.pixelSize: 15
                lineHeight: 1.15
            }
        }
    }

    // The chapter list over the panel. Opening it puts the keyboard on the
    // current chapter's jump.
    Rectangle {
        id: chapterView
        anchors.fill: parent
        visible: panel.p.chapterview.visible
        color: Theme.panel
        Accessible.role: Accessible.Pane
        Accessible.name: qsTr("Chapters")
        onVisibleChanged: {
            if (!visible)
                return
            const current = chapters.itemAtIndex(chapters.currentIndex) as ListRenderer
            if (current)
                current.jumpButton.forceActiveFocus()
            else
                closeChapters.forceActiveFocus()
        }
        PlainLabel {
            anchors { left: parent.left; right: closeChapters.left; verticalCenter: closeChapters.verticalCenter; leftMargin: Theme.gap }
            text: qsTr("Chapters")
            color: Theme.accent
            font.pixelSize: 18
            font.bold: true
            Accessible.role: Accessible.Heading
        }
        AppButton {
            id: closeChapters
            anchors { right: parent.right; top: parent.top; margins: Theme.gap }
            text: qsTr("Close")
            tint: Theme.raised
            ink: Theme.text
            Accessible.name: qsTr("Close chapters")
            onClicked: App.shiftChapterView()
        }
        ListView {
            id: chapters
            anchors { left: parent.left; right: parent.right; top: closeChapters.bottom; bottom: parent.bottom; margins: Theme.gap }
            clip: true
            FocusInView { flickable: chapters }
            model: panel.p.mdGrid2.model
            currentIndex: panel.p.mdGrid2.selectedIndex
            spacing: 6
            delegate: ListRenderer {
                width: ListView.view.width
                current: ListView.isCurrentItem
            }
        }
    }

    SleepView {
        id: sleepView
        anchors.fill: parent
        view: panel.p.sleepview
        options: panel.p.sleepOptions
    }
}
