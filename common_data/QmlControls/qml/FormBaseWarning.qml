import QtQuick

// A form with the warning icon beside a body slot (itemBodyWarning) and a footer row.
BaseForm {
    id: formBaseWarning
    width: 486
    height: header.height + warningBody.height + footer.height + 15 + bottomMargin

    property int bottomMargin: 17
    property alias footerRow: footerRow
    property alias itemBodyWarning: itemBodyWarning

    Item {
        id: footerRow
        objectName: "footerRow"
        parent: formBaseWarning.footer
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
    }

    Item {
        id: warningBody
        objectName: "warningBody"
        parent: formBaseWarning.middleItem
        anchors.top: parent.top
        anchors.topMargin: 15
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: 20
        height: Math.max(44, itemBodyWarning.height)
        Row {
            id: row
            anchors.fill: parent
            Item {
                width: 70
                height: 44
                Image {
                    y: 7
                    width: 52
                    height: 44
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    source: "qrc:/FxCommon/images/iconWarning.png"
                }
            }
            Item {
                id: itemBodyWarning
                objectName: "itemBodyWarning"
                width: row.width - 70
                // As high as what the form puts into it (a positioner skips an empty item).
                height: Math.max(1, childrenRect.height)
            }
        }
    }
}
