import QtQuick
import FxComponent 1.0

// A context menu filled from a ComboBoxModel; it always opens with no current row and reports
// the chosen row, its text and its action name.
CheckIconTextComboBoxMenu {
    id: contextMenu
    property variant model: null
    property string colorCurrentBackground: "#ffb024"
    property string colorCurrentText: "black"

    signal clickedItem(int itemIndex, string itemText, string nameAction)

    height: 286
    heightRow: 26
    isCheckable: false
    isAutoWidth: true
    minimumWidth: 100
    itemSelect: -1

    Component.onCompleted: Init(colorCurrentBackground, colorCurrentText)

    function showMenu(x, y) {
        Clear()
        itemSelect = -1
        if (model) {
            for (var i = 0; i < model.rowCount(); ++i)
                AddItem(model.GetImage(i), model.GetText(i), model.IsEnabled(i))
        }
        ShowPopup(x, y)
    }

    onItemSelected: function(row) {
        contextMenu.clickedItem(row, model ? model.GetText(row) : "", model ? model.GetNamAction(row) : "")
    }
}
