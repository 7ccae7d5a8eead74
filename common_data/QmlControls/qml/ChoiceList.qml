import QtQuick
import QStyleItem 1.0
import "custom" as Components

// A natively styled choice list: the platform's combo box with a popup of menu rows.
Components.ChoiceList {
    id: choiceList

    property string hint
    property int buttonHeight: buttonItem.sizeFromContents(100, 18).height
    property int buttonWidth: buttonItem.sizeFromContents(100, 18).width

    height: buttonHeight
    width: buttonWidth
    topMargin: 4
    bottomMargin: 4
    placement: styleHelper.styleHint("comboboxpopup") ? "center" : "below"

    QStyleItem { id: buttonItem; elementType: "combobox"; visible: false }
    QStyleItem { id: styleHelper; elementType: "menu"; visible: false }

    background: QStyleItem {
        anchors.fill: parent
        elementType: "combobox"
        sunken: choiceList.pressed
        raised: !sunken
        hover: choiceList.containsMouse
        enabled: choiceList.enabled
        text: currentItemText
        focus: choiceList.activeFocus
        hint: choiceList.hint
    }

    listItem: QStyleItem {
        elementType: "comboboxitem"
        text: itemText
        selected: highlighted
    }

    popupFrame: QStyleItem {
        elementType: "menu"
        property int leftMargin: pixelMetric("menuhmargin") + pixelMetric("menupanelwidth")
        property int rightMargin: leftMargin
        property int topMargin: pixelMetric("menuvmargin") + pixelMetric("menupanelwidth")
        property int bottomMargin: topMargin
    }
}
