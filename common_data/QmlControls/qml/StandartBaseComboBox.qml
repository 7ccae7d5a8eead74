import QtQuick
import FxComponent 1.0

// An image combo box over a ComboBoxModel. prepareModel comes before each opening, so the owner
// may refill the model; a choice sets indexSelected and is reported through clickedItem.
BaseComboButton {
    id: standartComboBox

    property variant model: null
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
    property int menuWidth: width
    property bool isDifferentPartClick: false

    signal prepareModel
    signal comboBoxComplited
    signal clickedItem(int itemIndex, string itemText)

    function setLabelAndImageOnButton() {
        if (model && indexSelected >= 0 && !isFixedTitle && indexSelected < model.rowCount()) {
            titleImage.source = model.GetImage(indexSelected)
            label.text = model.GetText(indexSelected)
        } else {
            titleImage.source = imageTitle
            label.text = labelTitle
        }
    }
    function showMenu() {
        standartComboBox.prepareModel()
        var point = standartComboBox.mapToItem(null, 0, standartComboBox.height)
        popup.itemSelect = indexSelected
        popup.showMenu(point.x, point.y)
    }
    function getIndex(item) {
        if (!model)
            return -1
        for (var i = 0; i < model.rowCount(); ++i) {
            if (model.GetText(i) === item)
                return i
        }
        return -1
    }

    Row {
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

    CheckIconTextComboBoxMenu {
        id: popup
        minimumWidth: standartComboBox.menuWidth
        isAutoWidth: true
        height: 286
        heightRow: 26
        isCheckable: standartComboBox.isCheckable
        itemSelect: 0
        Component.onCompleted: Init(standartComboBox.colorCurrentBackground, standartComboBox.colorCurrentText)
        function showMenu(x, y) {
            Clear()
            var m = standartComboBox.model
            if (m) {
                for (var i = 0; i < m.rowCount(); ++i)
                    AddItem(m.GetImage(i), m.GetText(i), m.IsEnabled(i))
            }
            ShowPopup(x, y)
        }
        onItemSelected: function(row) {
            standartComboBox.indexSelected = row
            standartComboBox.setLabelAndImageOnButton()
            standartComboBox.clickedItem(row, standartComboBox.model ? standartComboBox.model.GetText(row) : "")
        }
        onMenuHide: {
            standartComboBox.enabled = false
            standartComboBox.enabled = true
        }
    }

    onPressed: {
        if (isExtended && !isDifferentPartClick) {
            state = "Normal"
            showMenu()
        }
    }
    onRightPartClicked: { if (isDifferentPartClick) showMenu() }
    onIndexSelectedChanged: {
        popup.itemSelect = indexSelected
        setLabelAndImageOnButton()
    }
    Component.onCompleted: {
        standartComboBox.comboBoxComplited()
        setLabelAndImageOnButton()
    }
}
