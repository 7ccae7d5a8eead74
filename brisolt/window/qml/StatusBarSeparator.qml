import QtQuick

// The 2-pixel line between two sections of the status bar.
Image {
    width: 2
    height: parent ? parent.height : 20
    fillMode: Image.Stretch
    source: "qrc:/StatusBarSeparator.png"
}
