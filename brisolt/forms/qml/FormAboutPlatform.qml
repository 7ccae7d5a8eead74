import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// The About form: product and version, the broker's contact text, the module table and the
// no-warranty notice. Close, Enter, Return, Escape and Cancel close it. A screen reader reads the
// company's texts as texts; Tab walks the contact text, its links (Return, Enter or Space opens
// one), the module table and Close, and the arrow keys, Page Up, Page Down, Home and End scroll the
// contact text and the module table while they have the keys.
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

    // In the body, so that Tab meets the content before Close.
    Rectangle {
        id: content
        objectName: "content"
        parent: formAbout.middleItem
        anchors.fill: parent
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
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font.family: fontModel.GetFamily(FontModel.FontMainAboutPlatformLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontMainAboutPlatformLabel)
                }
                Text {
                    objectName: "productVersionInformation"
                    text: productVersionInformation
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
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
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 3
                y: 0
                width: parent.width - 3
                text: productName
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                font.family: fontModel.GetFamily(FontModel.FontMainAboutPlatformLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontMainAboutPlatformLabel)
            }
            ScrollArea {
                id: contactArea
                objectName: "contactArea"
                x: 0
                y: productNameText.y + productNameText.height + 6
                width: parent.width
                height: parent.height - y
                frame: false
                focusFrame: true
                // The contact text as the keys and a screen reader meet it: one text, then its links.
                Item {
                    id: contactBox
                    objectName: "contactText"
                    // The room of the area's bar is kept, whether it shows or not.
                    width: contactArea.width - contactArea._extent
                    height: contactText.height
                    activeFocusOnTab: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: contactText.plainText.trim()
                    QmlAboutPlatform {
                        id: contactText
                        objectName: "productContactInformation"
                        // As high as its text: the area around it scrolls.
                        width: contactBox.width
                        heightAutoAdjust: true
                        text: productContactInformation
                        textBackground: "#f4f4f4"
                        onIsMouseOverLinkChanged: QmlCursor.ChangeCursor(isMouseOverLink ? "PointingHandCursor" : "ArrowCursor", contactText)
                        // Each link of the text as a link of its own, over the words it shows.
                        Repeater {
                            model: contactText.links
                            delegate: Item {
                                objectName: "contactLink" + index
                                x: modelData.x
                                y: modelData.y
                                width: modelData.width
                                height: modelData.height
                                activeFocusOnTab: true
                                function open() { contactText.InfoLinkClicked(modelData.href) }
                                Accessible.role: Accessible.Link
                                Accessible.name: modelData.text
                                Accessible.onPressAction: open()
                                Keys.onReturnPressed: open()
                                Keys.onEnterPressed: open()
                                Keys.onSpacePressed: open()
                                FocusFrame { outset: 1 }
                            }
                        }
                    }
                }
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
                focusFrame: true
                TableVersionInfo {
                    objectName: "moduleTable"
                    activeFocusOnTab: true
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
            Accessible.role: Accessible.StaticText
            Accessible.name: text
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
