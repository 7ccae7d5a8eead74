import QtQuick
import QStyleItem 1.0
import FxComponent 1.0

// A text that acts as a link: the pointing-hand cursor while the mouse is over it. Where a form puts
// it into its keyboard order, Return, Enter or Space press it and a frame shows the focus.
Text {
    id: textLink

    property string colorEnabled: "#2a528c"
    property string colorDisabled: "#2a528c"
    property bool isUnderline: true
    property string textToolTip

    signal clicked
    signal entered
    signal exited

    textFormat: Text.RichText
    // Screen readers and tests find the link by its words, without the rich-text markup.
    Accessible.role: Accessible.Link
    Accessible.name: text.replace(/<[^>]*>/g, "")
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    Keys.onSpacePressed: if (enabled) clicked()
    color: enabled ? colorEnabled : colorDisabled
    font.family: fontModel.GetFamily(FontModel.FontStandartLinkLabel)
    font.pixelSize: fontModel.GetSize(FontModel.FontStandartLinkLabel)
    font.underline: isUnderline

    Rectangle {
        objectName: "focusFrame"
        anchors.fill: parent
        anchors.margins: -2
        color: "transparent"
        border.color: "#2a528c"
        border.width: 1
        visible: textLink.activeFocus
    }
    QStyleItem {
        id: toolTipFrame
        anchors.fill: parent
        elementType: "noborderframe"
        raised: true
        visible: false
    }
    Timer {
        id: toolTipTimer
        interval: 1000
        running: linkArea.containsMouse && textLink.textToolTip.length > 0
        onTriggered: toolTipFrame.showToolTip(textLink.textToolTip)
    }
    MouseArea {
        id: linkArea
        objectName: "linkArea"
        anchors.fill: parent
        hoverEnabled: true
        onEntered: { QmlCursor.ChangeCursor("PointingHandCursor", textLink); textLink.entered() }
        onExited: { QmlCursor.ChangeCursor("ArrowCursor", textLink); textLink.exited() }
        onPositionChanged: toolTipTimer.restart()
        onClicked: textLink.clicked()
    }
}
