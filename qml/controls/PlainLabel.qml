import QtQuick
import Corvane

// Text from the logic or a feed, always shown as plain text: rich text would
// fetch images, read files and render links from feed content.
Text {
    color: Theme.text
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
