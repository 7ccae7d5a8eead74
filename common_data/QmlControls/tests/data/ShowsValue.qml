import QtQuick

// Shows the "value" that its view published; a form of its own must see only its own.
Rectangle {
    width: 120
    height: 40
    property var shown: value
}
