import QtQuick

// Two toggled buttons that switch between the quote list and the quote grid. A button is chosen
// by the mouse, by Return, Enter or Space while it has the focus (Tab reaches it), and by the
// press action of assistive tools: each way is the same click.
Row {
    id: group
    height: 24

    property bool isSimpleTablePressed: true
    property bool isTadeTablePressed: false

    signal clickedLeft
    signal clickedRight

    TableChackableButton {
        id: buttonSimpleTrade
        objectName: "buttonSimpleTrade"
        width: 23
        height: group.height
        isToggled: true
        isPressed: group.isSimpleTablePressed
        textToolTip: translate.tr("ma0402")
        Accessible.role: Accessible.Button
        Accessible.name: textToolTip
        image: "qrc:/FxCommon/images/SimpleTableButton.png"
        normalLeft: "qrc:/FxCommon/images/LeftToggleButtonNormal.png"
        hoverLeft: "qrc:/FxCommon/images/LeftToggleButtonHover.png"
        pressedLeft: "qrc:/FxCommon/images/LeftToggleButtonPressed.png"
        normalMiddle: "qrc:/FxCommon/images/MiddleToggleButtonNormal.png"
        hoverMiddle: "qrc:/FxCommon/images/MiddleToggleButtonHover.png"
        pressedMiddle: "qrc:/FxCommon/images/MiddleToggleButtonPressed.png"
        normalRight: "qrc:/FxCommon/images/LeftToggleButtonNormalRP.png"
        hoverRight: "qrc:/FxCommon/images/LeftToggleButtonHoverRP.png"
        pressedRight: "qrc:/FxCommon/images/LeftToggleButtonPressedRP.png"
        activeFocusOnTab: true
        Accessible.checkable: true
        Accessible.checked: isPressed
        Accessible.onPressAction: clicked(true)
        onClicked: { buttonTrade.isPressed = false; group.clickedLeft() }
    }
    Image {
        source: "qrc:/FxCommon/images/SplitterToggleButtonNormal.png"
        height: group.height
    }
    TableChackableButton {
        id: buttonTrade
        objectName: "buttonTrade"
        width: 23
        height: group.height
        isToggled: true
        isPressed: group.isTadeTablePressed
        textToolTip: translate.tr("ma0403")
        Accessible.role: Accessible.Button
        Accessible.name: textToolTip
        image: "qrc:/FxCommon/images/TradeTableButton.png"
        offset: 1
        normalLeft: "qrc:/FxCommon/images/RightToggleButtonNormalLP.png"
        hoverLeft: "qrc:/FxCommon/images/RightToggleButtonHoverLP.png"
        pressedLeft: "qrc:/FxCommon/images/RightToggleButtonPressedLP.png"
        normalMiddle: "qrc:/FxCommon/images/MiddleToggleButtonNormal.png"
        hoverMiddle: "qrc:/FxCommon/images/MiddleToggleButtonHover.png"
        pressedMiddle: "qrc:/FxCommon/images/MiddleToggleButtonPressed.png"
        normalRight: "qrc:/FxCommon/images/RightToggleButtonNormal.png"
        hoverRight: "qrc:/FxCommon/images/RightToggleButtonHover.png"
        pressedRight: "qrc:/FxCommon/images/RightToggleButtonPressed.png"
        activeFocusOnTab: true
        Accessible.checkable: true
        Accessible.checked: isPressed
        Accessible.onPressAction: clicked(true)
        onClicked: { buttonSimpleTrade.isPressed = false; group.clickedRight() }
    }
    onIsSimpleTablePressedChanged: buttonSimpleTrade.isPressed = isSimpleTablePressed
    onIsTadeTablePressedChanged: buttonTrade.isPressed = isTadeTablePressed
}
