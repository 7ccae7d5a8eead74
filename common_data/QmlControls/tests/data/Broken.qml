import QtQuick

Rectangle {
    width: 10
    height: 10
    Text { text: "unclosed"
}
