import QtQuick
import FxComponent 1.0

Rectangle {
    width: 400
    height: 230
    property string formTitle: "Context form"
    property int titleSize: fontModel.GetSize(FontModel.FontTitleForm)
    property string titleFamily: fontModel.GetFamily(FontModel.FontTitleForm)
    property string greeting: translate.tr("ma0001")
    property string untranslated: translate.tr("ma9999", "note")
    color: "white"
    Text {
        text: greeting
        font.pixelSize: titleSize
        font.family: titleFamily
    }
}
