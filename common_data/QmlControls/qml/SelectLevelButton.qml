import QtQuick
import FxComponent 1.0

// The level button: the current level's number (currentLabelText, from the user's context)
// and the word "Level".
BaseComboButton {
    isSpliced: false
    isSplitterVisible: false
    delegate: Row {
        spacing: 4
        Text {
            text: currentLabelText
            font.family: fontModel.GetFamily(FontModel.FontMainNumberLevelLabel)
            font.pixelSize: fontModel.GetSize(FontModel.FontMainNumberLevelLabel)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: translate.tr("ma0101")
            font.family: fontModel.GetFamily(FontModel.FontMainComboButton)
            font.pixelSize: fontModel.GetSize(FontModel.FontMainComboButton)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
