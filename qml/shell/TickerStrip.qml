import QtQuick
import Corvane

// The news ticker. The logic times the cycle and says which move to render
// (`motion`) and for how long; this view only draws the move, and only while
// the strip is seen: unseen, a move jumps to where it ends.
Item {
    id: root
    required property TickerModel ticker
    // Under a full-window cover the strip is still visible to Qt.
    property bool covered: false
    readonly property bool seen: visible && !covered

    clip: true
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: root.ticker.shownText
    Accessible.onPressAction: root.ticker.gotoTick()
    activeFocusOnTab: true
    Keys.onReturnPressed: root.ticker.gotoTick()
    Keys.onEnterPressed: root.ticker.gotoTick()
    Keys.onSpacePressed: root.ticker.gotoTick()

    // Back to the resting place: the next text is in place during the wait.
    function rest() {
        prestage1.complete()
        for (const move of [prestage2, stage1, stage2, stagefull, tickreset])
            move.stop()
        line.x = Theme.gap
        line.y = 0
        line.opacity = 1
    }
    function render(name) {
        const moves = { prestage1, prestage2, stage1, stage2, stagefull, tickreset }
        const move = moves[name]
        if (!move)
            return
        // Nothing to see: a blank message, a move that goes nowhere, a fade of a text already gone.
        const inView = line.x === Theme.gap && line.y === 0
        if (!root.seen || root.ticker.shownText === "" || move.target[move.property] === move.to
                || (move === tickreset && !inView))
            move.target[move.property] = move.to
        else
            move.restart()
    }

    Connections {
        target: root.ticker
        function onMotionChanged() { root.render(root.ticker.motion) }
        function onEffectChanged() {
            if (root.ticker.effect === "")
                root.rest()
        }
    }
    onSeenChanged: {
        if (!seen)
            for (const move of [prestage1, prestage2, stage1, stage2, stagefull, tickreset])
                move.complete()
    }

    Rectangle {
        id: band
        width: root.width
        height: root.height
        // Beyond the right edge until the first lead-in moves it in.
        x: root.width
        color: root.ticker.backgroundColor
        radius: Theme.radius / 2

        Text {
            id: line
            x: Theme.gap
            width: band.width - 3 * Theme.gap - go.width
            height: Math.max(band.height, implicitHeight)
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            // Markup the logic rebuilt from checked pieces only: nothing in it
            // can load a picture, read a file or follow a link.
            textFormat: Text.RichText
            text: root.ticker.shownMarkup
            color: root.ticker.textColor
            Accessible.ignored: true
        }

        // The strip's button; a tap on it is a tap on the strip.
        Text {
            id: go
            anchors { right: parent.right; rightMargin: Theme.gap; verticalCenter: parent.verticalCenter }
            text: "\u203A"
            font.pixelSize: 22
            font.bold: true
            color: root.ticker.textColor
            Accessible.ignored: true
        }
    }

    TapHandler {
        onTapped: root.ticker.gotoTick()
    }

    Rectangle {
        anchors.fill: parent
        visible: root.activeFocus
        color: "transparent"
        radius: Theme.radius / 2
        border { width: 2; color: Theme.text }
    }

    // The strip comes in from beyond the right edge.
    NumberAnimation { id: prestage1; target: band; property: "x"; to: 0; duration: root.ticker.motionDuration; easing.type: Easing.OutBounce }
    // A lead-in message drops into the strip.
    NumberAnimation { id: prestage2; target: line; property: "y"; from: -band.height; to: 0; duration: root.ticker.motionDuration; easing.type: Easing.OutElastic }
    // A message taller than the strip scrolls to its end while it is read.
    NumberAnimation { id: stage1; target: line; property: "y"; to: Math.min(0, band.height - line.height); duration: root.ticker.motionDuration; easing.type: Easing.InOutSine }
    // The message leaves to the left.
    NumberAnimation { id: stage2; target: line; property: "x"; to: -line.width - Theme.gap; duration: root.ticker.motionDuration; easing.type: Easing.InCubic }
    // A full message rises out of the strip.
    NumberAnimation { id: stagefull; target: line; property: "y"; to: -band.height; duration: root.ticker.motionDuration; easing.type: Easing.InSine }
    // What is left fades, and the place is cleared for the next message.
    NumberAnimation { id: tickreset; target: line; property: "opacity"; to: 0; duration: root.ticker.motionDuration; easing.type: Easing.OutCubic }
}
