import QtQuick
import FxComponent 1.0

// A rich text label with a tool tip.
Text {
    id: standartText
    property alias textToolTip: frame.tooltip
    textFormat: Text.RichText
    font.family: fontModel.GetFamily(FontModel.FontStandartLabel)
    font.pixelSize: fontModel.GetSize(FontModel.FontStandartLabel)
    FrameWithToolTip {
        id: frame
        anchors.fill: parent
        z: -1
    }
}
