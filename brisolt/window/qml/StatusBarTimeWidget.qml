import QtQuick
import FxComponent 1.0

// A title, a date and a time in one row.
Row {
    id: timeWidget
    spacing: 5
    property string title: "Time"
    property string date: "01.01.1970"
    property string time: "00:00:00"
    property color timeColor: "black"
    property color commonColor: "black"
    property string fontFamily
    property int fontPixelSize: 11

    Text { objectName: "title"; text: timeWidget.title; color: timeWidget.commonColor; font.family: timeWidget.fontFamily; font.pixelSize: timeWidget.fontPixelSize }
    Text { objectName: "date"; text: timeWidget.date; color: timeWidget.commonColor; font.family: timeWidget.fontFamily; font.pixelSize: timeWidget.fontPixelSize }
    Text { objectName: "time"; text: timeWidget.time; color: timeWidget.timeColor; font.family: timeWidget.fontFamily; font.pixelSize: timeWidget.fontPixelSize }
}
