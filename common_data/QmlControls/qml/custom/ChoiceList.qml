import QtQuick
import "private" as Private

// A choice list: a background showing the current entry and a popup list of the model's entries
// (role "text"). Space toggles the popup, Up and Down step through the entries.
Item {
    id: choiceList

    property alias model: popup.model
    property alias currentIndex: popup.currentIndex
    property alias currentText: popup.currentText
    property alias popupOpen: popup.popupOpen
    property alias containsMouse: popup.containsMouse
    property alias pressed: popup.pressed
    property Component background: null
    property Component listItem: null
    property Component popupFrame: null
    property Item backgroundItem: backgroundLoader.item
    property int leftMargin: 0
    property int topMargin: 0
    property int rightMargin: 0
    property int bottomMargin: 0
    property string popupBehavior
    property bool activeFocusOnPress: true
    property alias placement: popup.placement

    width: 0
    height: 0

    Loader {
        id: backgroundLoader
        anchors.fill: parent
        sourceComponent: background
        property alias styledItem: choiceList
        property string currentItemText: popup.currentText
    }

    Private.ChoiceListPopup {
        id: popup
        objectName: "choiceListPopup"
        choiceList: choiceList
        listItem: choiceList.listItem
        popupFrame: choiceList.popupFrame
    }

    Keys.onSpacePressed: popup.popupOpen = !popup.popupOpen
    Keys.onUpPressed: { if (currentIndex < popup.listView.count - 1) currentIndex += 1 }
    Keys.onDownPressed: { if (currentIndex > 0) currentIndex -= 1 }
}
