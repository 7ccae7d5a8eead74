import QtQuick

// A form as the exit question and the status bar are made: a root without an accessible role,
// controls at the top of the scene, inside plain layout items and inside a named group.
Item {
    width: 300
    height: 200

    Text {
        objectName: "heading"
        text: "Would you still like to exit?"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item {
        y: 40
        width: 300
        height: 40
        Row {
            spacing: 10
            Rectangle {
                objectName: "buttonYes"
                width: 98
                height: 32
                Accessible.role: Accessible.Button
                Accessible.name: "Yes"
            }
            Rectangle {
                objectName: "buttonNo"
                width: 98
                height: 32
                Accessible.role: Accessible.Button
                Accessible.name: "No"
            }
        }
    }
    Rectangle {
        y: 90
        width: 300
        height: 22
        Accessible.role: Accessible.Grouping
        Accessible.name: "Status"
        Row {
            Text {
                objectName: "statusTitle"
                text: "Connected to server"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
