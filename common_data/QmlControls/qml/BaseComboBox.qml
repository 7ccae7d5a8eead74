import QtQuick
import FxComponent 1.0

// An image combo box over a ListModel (roles image, text, enabled). With indexSelected -1 the
// title stays as it is and a choice is only reported through clickedItem.
BaseComboButton {
    id: baseComboBox

    property alias model: popup.model
    property alias contextMenuHeight: popup.height
    property int indexSelected: -1
    property alias font: label.font.family
    property alias fontSize: label.font.pixelSize
    property string colorCurrentBackground: "#ffb024"
    property string colorCurrentText: "black"
    property bool isFixedTitle: false
    property string imageTitle
    property string labelTitle
    property bool isCheckable: true
    property bool contextMenuOpen: false

    signal clickedItem(int itemIndex, string itemText)

    normalLeft: "qrc:/FxCommon/images/LeftButtonNormalPartComboBox.png"
    hoverLeft: "qrc:/FxCommon/images/LeftButtonHoverPartComboBox.png"
    pressedLeft: "qrc:/FxCommon/images/LeftButtonPressedPartComboBox.png"
    normalMiddle: "qrc:/FxCommon/images/MiddleButtonNormalPartComboBox.png"
    hoverMiddle: "qrc:/FxCommon/images/MiddleButtonHoverPartComboBox.png"
    pressedMiddle: "qrc:/FxCommon/images/MiddleButtonPressedPartComboBox.png"
    normalRight: "qrc:/FxCommon/images/RightButtonNormalPartComboBox.png"
    hoverRight: "qrc:/FxCommon/images/RightButtonHoverPartComboBox.png"
    pressedRight: "qrc:/FxCommon/images/RightButtonPressedPartComboBox.png"

    function setCurrentItem() {
        if (indexSelected >= 0 && !isFixedTitle && indexSelected < popup.model.count) {
            var entry = popup.model.get(indexSelected)
            titleImage.source = entry.image === undefined ? "" : entry.image
            label.text = entry.text === undefined ? "" : entry.text
        } else {
            titleImage.source = imageTitle
            label.text = labelTitle
        }
    }
    function showContextMenu() {
        var point = baseComboBox.mapToItem(null, 0, baseComboBox.height)
        popup.itemSelect = indexSelected
        popup.showMenu(point.x, point.y)
    }

    Row {
        id: title
        objectName: "title"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Image {
            id: titleImage
            objectName: "titleImage"
            visible: source != ""
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: label
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            font.family: fontModel.GetFamily(FontModel.FontComboButton)
            font.pixelSize: fontModel.GetSize(FontModel.FontComboButton)
        }
    }

    StandartIconContextMenu {
        id: popup
        minimumWidth: baseComboBox.width
        isAutoWidth: true
        heightRow: 26
        isCheckable: baseComboBox.isCheckable
        Component.onCompleted: Init(baseComboBox.colorCurrentBackground, baseComboBox.colorCurrentText)
        onItemSelected: function(row) {
            if (baseComboBox.indexSelected >= 0 && !baseComboBox.isFixedTitle) {
                baseComboBox.indexSelected = row
                baseComboBox.setCurrentItem()
            }
            var entry = popup.model.get(row)
            baseComboBox.clickedItem(row, entry && entry.text !== undefined ? entry.text : "")
            baseComboBox.contextMenuOpen = false
        }
        onMenuHide: {
            baseComboBox.contextMenuOpen = false
            baseComboBox.enabled = false
            baseComboBox.enabled = true
        }
    }

    onPressed: {
        baseComboBox.forceActiveFocus()
        contextMenuOpen = false
        contextMenuOpen = true
        state = "Normal"
    }
    onContextMenuOpenChanged: {
        if (contextMenuOpen)
            showContextMenu()
        else
            popup.HidePopup()
        baseComboBox.focus = false
    }
    Component.onCompleted: setCurrentItem()
}
