import QtQuick
import FxComponent 1.0

// A popup of check-icon-text rows filled from a ListModel (roles image, text, enabled).
CheckIconTextComboBoxMenu {
    id: iconContextMenu
    property ListModel model: ListModel {}

    width: 100
    height: 286
    heightRow: 20
    itemSelect: 0

    function showMenu(x, y) {
        Clear()
        for (var i = 0; i < model.count; ++i) {
            var entry = model.get(i)
            AddItem(entry.image === undefined ? "" : entry.image, entry.text === undefined ? "" : entry.text,
                    entry.enabled === undefined ? true : entry.enabled)
        }
        ShowPopup(x, y)
    }
}
