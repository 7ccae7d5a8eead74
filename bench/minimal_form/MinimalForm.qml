import QtQuick

// What any QML login form must show: two text fields and a button.
Rectangle {
    color: "#f0f0f0"

    Column {
        anchors.centerIn: parent
        spacing: 8

        Text { text: "Login" }
        Rectangle {
            width: 155; height: 22
            border.color: "#7a7a7a"
            TextInput {
                anchors.fill: parent
                anchors.margins: 3
                text: "demo"
                clip: true
            }
        }
        Text { text: "Password" }
        Rectangle {
            width: 155; height: 22
            border.color: "#7a7a7a"
            TextInput {
                anchors.fill: parent
                anchors.margins: 3
                echoMode: TextInput.Password
                clip: true
            }
        }
        Rectangle {
            width: 155; height: 26
            radius: 3
            color: enter.pressed ? "#c0c8d8" : "#dde3ee"
            border.color: "#7a7a7a"
            Text { anchors.centerIn: parent; text: "Enter" }
            MouseArea { id: enter; anchors.fill: parent }
        }
    }
}
