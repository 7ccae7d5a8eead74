import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// The About form: product and version, the broker's contact text, the module table and the
// no-warranty notice. Close, Enter, Return, Escape and Cancel close it.
BaseForm {
    id: formAbout
    objectName: "formAboutPlatform"
    width: 490
    height: 420
    title: titleAdoutPlatform
    property string formTitle: titleAdoutPlatform

    Accessible.role: Accessible.Dialog
    Accessible.name: titleAdoutPlatform

    onAcceptForm: formAboutPlatformModel.CloseForm()
    onRejectForm: formAboutPlatformModel.CloseForm()

    Rectangle {
        id: content
        objectName: "content"
        x: 0
        y: header.height
        width: parent.width
        height: parent.height - header.height - footer.height
        color: "#f4f4f4"

        Row {
            id: productRow
            objectName: "productRow"
            x: 17
            y: 17
            height: 35
            spacing: 10
            Image {
                objectName: "productIcon"
                source: "qrc:/Velmora32.png"
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "productNameInformation"
                    text: productNameInformation
                    font.family: fontModel.GetFamily(FontModel.FontMainAboutPlatformLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontMainAboutPlatformLabel)
                }
                Text {
                    objectName: "productVersionInformation"
                    text: productVersionInformation
                    font.family: fontModel.GetFamily(FontModel.FontMainVersionInformationLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontMainVersionInformationLabel)
                }
            }
        }

        Row {
            id: middleRow
            objectName: "middleRow"
            x: 17
            y: productRow.y + productRow.height + 17
            width: content.width - 34
            height: 192
            spacing: 10

            Item {
                id: contactColumn
                width: middleRow.width - modulesColumn.width - middleRow.spacing
                height: middleRow.height
                Text {
                    id: productNameText
                    objectName: "productName"
                    x: 3
                    y: 4
                    width: parent.width - 3
                    text: productName
                    wrapMode: Text.WordWrap
                    font.family: fontModel.GetFamily(FontModel.FontMainAboutPlatformLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontMainAboutPlatformLabel)
                }
                QmlAboutPlatform {
                    id: contactText
                    objectName: "productContactInformation"
                    x: 0
                    y: productNameText.y + productNameText.height + 14
                    width: parent.width
                    height: parent.height - y
                    text: productContactInformation
                    textBackground: "#f4f4f4"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: productName
                    onIsMouseOverLinkChanged: QmlCursor.ChangeCursor(isMouseOverLink ? "PointingHandCursor" : "ArrowCursor", contactText)
                }
            }

            Column {
                id: modulesColumn
                objectName: "modulesColumn"
                width: 238
                height: middleRow.height
                Item { width: 1; height: 4 }
                Text {
                    objectName: "modulesTitle"
                    text: translate.tr("ma0161") + ": "
                    font.family: fontModel.GetFamily(FontModel.FontMainVersionInformationLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontMainVersionInformationLabel)
                }
                Item { width: 1; height: 10 }
                ScrollArea {
                    objectName: "modulesArea"
                    width: modulesColumn.width
                    height: modulesColumn.height - 4 - 10 - 18
                    TableVersionInfo {
                        objectName: "moduleTable"
                    }
                }
            }
        }

        Text {
            objectName: "noWarrantyInformation"
            x: 17
            y: middleRow.y + middleRow.height + 5
            width: content.width - 34
            text: noWarrantyInformation
            wrapMode: Text.WordWrap
            font.family: fontModel.GetFamily(FontModel.FontMainWarrantyInformationLabel)
            font.pixelSize: fontModel.GetSize(FontModel.FontMainWarrantyInformationLabel)
        }
    }

    delegate: Component {
        Item {
            IconTextButton {
                objectName: "buttonClose"
                width: 98
                height: 32
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: translate.tr("ma0009")
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: formAboutPlatformModel.CloseForm()
                onClicked: formAboutPlatformModel.CloseForm()
            }
        }
    }
}
