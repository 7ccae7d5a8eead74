import QtQuick

// A choice list over an outside object of strings (itemsModel: GetItemsCount, GetItem,
// GetInitialItem, SetCurrentItem); each change of the current text goes back to it.
ChoiceList {
    id: comboBox

    property variant itemsModel: null

    signal currentItemChanged()

    opacity: enabled ? 1.0 : 0.5
    model: itemsListModel

    ListModel { id: itemsListModel }

    function setItem(item) {
        for (var i = 0; i < itemsListModel.count; ++i) {
            if (itemsListModel.get(i).text === item) {
                currentIndex = i
                return
            }
        }
    }
    function selectCurrentItem(item) { setItem(item) }
    function fillItemsListModel() {
        itemsListModel.clear()
        if (!itemsModel)
            return
        for (var i = 0; i < itemsModel.GetItemsCount(); ++i)
            itemsListModel.append({ "text": itemsModel.GetItem(i) })
    }
    function selectInitialItem() {
        if (!itemsModel)
            return
        var initial = itemsModel.GetInitialItem()
        if (initial !== "")
            setItem(initial)
    }

    onCurrentTextChanged: {
        if (itemsModel)
            itemsModel.SetCurrentItem(currentText)
        comboBox.currentItemChanged()
    }
    Component.onCompleted: {
        fillItemsListModel()
        selectInitialItem()
    }
}
