import QtQuick

Item {
    width: 300
    height: 100
    property string formTitle: ""
}
