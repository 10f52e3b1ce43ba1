import QtQuick
import QtQuick.Window

Window {
    width: 405
    height: 720
    visible: true
}
