import QtQuick
import FxComponent 1.0
import QStyleItem 1.0

// A one-line text input in a bordered field, with a tool tip and a password mode. Where a form puts
// it into its keyboard order (activeFocusOnTab on the field), the border turns to the focus frame
// while the input has the keys.
FocusScope {
    id: mainTextInput
    width: 100
    height: 23

    property alias displayText: textInput.displayText
    property alias validator: textInput.validator
    property alias maximumLength: textInput.maximumLength
    property alias text: textInput.text
    property alias borderImage: border
    property alias inputItem: textInput
    property string textToolTip
    property alias fontSizeText: textInput.font.pixelSize
    property alias fontFamily: textInput.font.family
    property int rightTextAreaMargin: 8
    property string normalImage: "qrc:/FxCommon/images/market_range_nofocus.png"
    property string hoverImage: "qrc:/FxCommon/images/market_range_nofocus.png"
    property bool passwordMode: false
    // The field's name for a screen reader (its label's text, say), and what it reads after it.
    property string accessibleName
    property string accessibleDescription
    property alias readOnly: textInput.readOnly
    property variant validState: null
    property bool isValidInput: !validator || validator.state === undefined || validState === null
                                || validator.state === validState

    signal keyReleased()
    signal lostFocus()

    opacity: enabled ? 1.0 : 0.5

    BorderImage {
        id: border
        anchors.fill: parent
        border { left: 4; top: 4; right: 4; bottom: 4 }
        source: mainTextInput.hoverImage
        MouseArea {
            anchors.fill: parent
            onClicked: textInput.forceActiveFocus()
        }
    }
    FocusFrame {
        control: textInput
        outset: 0
    }
    // What a screen reader meets in password mode: one enabled, focusable password field with
    // the field's name and the masked text only. The input that holds the password stays out of
    // the accessibility tree and sends no text of its own to it; its focus is told from this field
    // (accessibleFocusNode), and a focus request made through the field (an assistive tool's)
    // hands the keyboard on to that input.
    TextInput {
        id: accessibleMask
        objectName: "accessibleMask"
        anchors.fill: textInput
        z: -1
        visible: mainTextInput.passwordMode
        activeFocusOnTab: false
        color: "transparent"
        echoMode: TextInput.Password
        text: textInput.displayText
        font: textInput.font
        Keys.forwardTo: [textInput]
        onActiveFocusChanged: if (activeFocus) textInput.forceActiveFocus()
        Accessible.role: Accessible.EditableText
        Accessible.name: mainTextInput.accessibleName
        Accessible.description: mainTextInput.accessibleDescription
        Accessible.focusable: true
        Accessible.focused: textInput.activeFocus
    }
    TextInput {
        id: textInput
        objectName: "textInput"
        focus: true
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: mainTextInput.rightTextAreaMargin
        anchors.verticalCenter: parent.verticalCenter
        selectByMouse: true
        clip: true
        echoMode: mainTextInput.passwordMode ? TextInput.Password : TextInput.Normal
        // In password mode it is no text field for the accessibility tree either: a text field's
        // changes would carry the password.
        Accessible.role: mainTextInput.passwordMode ? Accessible.Client : Accessible.EditableText
        Accessible.ignored: mainTextInput.passwordMode
        Accessible.name: mainTextInput.accessibleName
        Accessible.description: mainTextInput.accessibleDescription
        // The node a screen reader hears this input's focus from (QuickAccessibleState.h).
        property Item accessibleFocusNode: mainTextInput.passwordMode ? accessibleMask : null
        font.family: fontModel.GetFamily(FontModel.FontStandartTextInput)
        font.pixelSize: fontModel.GetSize(FontModel.FontStandartTextInput)
        color: mainTextInput.enabled ? "black" : "gray"
        cursorVisible: mainTextInput.enabled && activeFocus
        Keys.onReleased: mainTextInput.keyReleased()
        onActiveFocusChanged: { if (!activeFocus) mainTextInput.lostFocus() }
    }
    // The tool tip: shown after the pointer rested a second over the field. The hover area lies
    // over the input but takes no button, so that presses and selections stay the input's.
    QStyleItem {
        id: toolTipFrame
        anchors.fill: parent
        elementType: "noborderframe"
        raised: true
        visible: false
    }
    MouseArea {
        id: hoverArea
        objectName: "toolTipArea"
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.IBeamCursor
        onPositionChanged: toolTipTimer.restart()
    }
    Timer {
        id: toolTipTimer
        interval: 1000
        running: hoverArea.containsMouse && mainTextInput.textToolTip.length > 0
        onTriggered: toolTipFrame.showToolTip(mainTextInput.textToolTip)
    }
}
