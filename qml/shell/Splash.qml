import QtQuick
import Corvane

// Shown over everything at start, stretched to the window.
Rectangle {
    color: Theme.night
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("CORVANE Radio is starting")
    Image {
        anchors.fill: parent
        source: "qrc:/qt/qml/Corvane/icons/splash.svg"
        fillMode: Image.Stretch
        sourceSize { width: parent.width; height: parent.height }
    }
    MouseArea { anchors.fill: parent } // nothing below reacts while it shows
}
