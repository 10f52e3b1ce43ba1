pragma Singleton
import QtQuick

// The app's own palette and metrics, one place for the look.
QtObject {
    readonly property color night: "#0e1a2b"
    readonly property color panel: "#15263d"
    readonly property color raised: "#1d3352"
    readonly property color line: "#2c4a72"
    readonly property color text: "#ffffff"
    readonly property color muted: "#a9b8cc"
    readonly property color accent: "#ffcc66"
    readonly property color accentDark: "#c9952e"
    readonly property color danger: "#e5534b"
    readonly property int radius: 10
    readonly property int gap: 12
    // The widest the app's column grows; a wider window centres it.
    readonly property int contentWidth: 720
    // A font size from the view model, or a sensible one before start-up has sized the fonts.
    function size(fromModel, fallback) { return fromModel > 0 ? fromModel : fallback }
}
