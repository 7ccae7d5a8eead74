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

        // The broker's contact text over the whole width, scrolled when it is long.
        Item {
            id: contactColumn
            objectName: "middleRow"
            x: 17
            y: productRow.y + productRow.height + 12
            width: content.width - 34
            height: 96
            Text {
                id: productNameText
                objectName: "productName"
                x: 3
                y: 0
                width: parent.width - 3
                text: productName
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                font.family: fontModel.GetFamily(FontModel.FontMainAboutPlatformLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontMainAboutPlatformLabel)
            }
            QmlAboutPlatform {
                id: contactText
                objectName: "productContactInformation"
                x: 0
                y: productNameText.y + productNameText.height + 6
                width: parent.width
                height: parent.height - y
                text: productContactInformation
                textBackground: "#f4f4f4"
                Accessible.role: Accessible.StaticText
                Accessible.name: productName
                onIsMouseOverLinkChanged: QmlCursor.ChangeCursor(isMouseOverLink ? "PointingHandCursor" : "ArrowCursor", contactText)
            }
        }

        // The module table over the whole width too, so that each of its columns is read whole:
        // rows that do not fit scroll up and down, never sideways.
        Column {
            id: modulesColumn
            objectName: "modulesColumn"
            x: 17
            y: contactColumn.y + contactColumn.height + 8
            width: content.width - 34
            height: noWarranty.y - 6 - y
            Text {
                id: modulesTitle
                objectName: "modulesTitle"
                text: translate.tr("ma0161") + ": "
                font.family: fontModel.GetFamily(FontModel.FontMainVersionInformationLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontMainVersionInformationLabel)
            }
            Item { width: 1; height: 6 }
            ScrollArea {
                id: modulesArea
                objectName: "modulesArea"
                width: modulesColumn.width
                height: modulesColumn.height - modulesTitle.height - 6
                TableVersionInfo {
                    objectName: "moduleTable"
                    // The room of the vertical bar is kept, whether it shows or not.
                    width: modulesArea.width - modulesArea._extent - 2 * modulesArea.frameWidth
                }
            }
        }

        Text {
            id: noWarranty
            objectName: "noWarrantyInformation"
            x: 17
            y: content.height - 10 - height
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
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: formAboutPlatformModel.CloseForm()
            }
        }
    }
}
