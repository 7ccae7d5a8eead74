import QtQuick

// The popup of a choice list: a mouse area over the choice list that, while open, moves to the
// outermost item so that it covers the window. A quick click (release within 400 ms) leaves it
// open; a later release or a second click chooses the entry under the pointer. Escape restores
// the entry that was current before opening.
MouseArea {
    id: popup

    property variant model
    property int currentIndex: 0
    property string currentText: textOf(currentIndex, listView.count)
    property bool popupOpen: false
    property alias containsMouse: popup.containsMouse
    property Component listItem
    property Component popupFrame
    property Item choiceList: null
    property int entryHeight: 22
    property string placement: "below"
    property int frameLeftMargin: popupFrameLoader.item && popupFrameLoader.item.leftMargin !== undefined ? popupFrameLoader.item.leftMargin : 0
    property int frameTopMargin: popupFrameLoader.item && popupFrameLoader.item.topMargin !== undefined ? popupFrameLoader.item.topMargin : 0
    property int frameRightMargin: popupFrameLoader.item && popupFrameLoader.item.rightMargin !== undefined ? popupFrameLoader.item.rightMargin : 0
    property int frameBottomMargin: popupFrameLoader.item && popupFrameLoader.item.bottomMargin !== undefined ? popupFrameLoader.item.bottomMargin : 0
    property alias highlightedIndex: listView.highlightedIndex
    property alias listView: listView

    property int __rememberedIndex: 0
    property Item __originalParent: null

    hoverEnabled: true

    // The text role of an entry of a ListModel, or an entry of an array of strings.
    function textOf(index, count) {
        if (!model || index < 0 || index >= count)
            return ""
        if (Array.isArray(model))
            return String(model[index])
        if (model.get) {
            var entry = model.get(index)
            return entry && entry.text !== undefined ? String(entry.text) : ""
        }
        return ""
    }
    function fitChoiceList() {
        var owner = popup.choiceList ? popup.choiceList : popup.parent
        if (popupOpen || !owner)
            return
        popup.x = 0
        popup.y = 0
        popup.width = owner.width
        popup.height = owner.height
    }
    Component.onCompleted: fitChoiceList()
    Connections {
        target: popup.choiceList
        function onWidthChanged() { popup.fitChoiceList() }
        function onHeightChanged() { popup.fitChoiceList() }
    }

    function outermost() {
        var item = popup.choiceList ? popup.choiceList : popup.parent
        while (item && item.parent)
            item = item.parent
        return item
    }
    function indexUnder(mouseX, mouseY) {
        var p = popup.mapToItem(listView, mouseX, mouseY)
        if (p.x < 0 || p.x >= listView.width)
            return -2
        if (p.y < 0)
            return -3
        if (p.y >= listView.height)
            return -4
        return listView.indexAt(p.x, p.y)
    }
    function placeList() {
        var anchor = popup.choiceList
        var origin = anchor.mapToItem(popup, 0, 0)
        listView.width = anchor.width
        var y = origin.y
        if (popup.placement === "center") {
            var count = Math.max(1, listView.count)
            var h = listView.contentHeight / count
            y = origin.y - popup.currentIndex * h - Math.floor((h - anchor.height) / 2)
        } else {
            y = origin.y + anchor.height - popup.frameTopMargin
        }
        var x = origin.x - (popup.placement === "center" ? 0 : popup.frameLeftMargin)
        // Inside the window, respecting the frame's margins.
        y = Math.max(popup.frameTopMargin, Math.min(y, popup.height - listView.height - popup.frameBottomMargin))
        x = Math.max(popup.frameLeftMargin, Math.min(x, popup.width - listView.width - popup.frameRightMargin))
        listView.x = x
        listView.y = y
    }
    function open() {
        var root = outermost()
        __originalParent = popup.parent
        __rememberedIndex = currentIndex
        popup.parent = root
        popup.x = 0
        popup.y = 0
        popup.width = root.width
        popup.height = root.height
        placeList()
        popupFrameLoader.visible = true
        listView.visible = true
        listView.highlightedIndex = -1
        var under = indexUnder(popup.mouseX, popup.mouseY)
        listView.highlightedIndex = under >= 0 ? under : currentIndex
        popup.forceActiveFocus()
    }
    function close() {
        popupFrameLoader.visible = false
        listView.visible = false
        listView.highlightedIndex = -1
        var root = outermost()
        if (root)
            root.forceActiveFocus()
        if (__originalParent)
            popup.parent = __originalParent
        fitChoiceList()
    }
    function choose(index) {
        if (index >= 0)
            currentIndex = index
        popupOpen = false
    }

    onPopupOpenChanged: popupOpen ? open() : close()

    Timer { id: pressTimer; objectName: "choiceListPressTimer"; interval: 400 }

    onPressed: function(mouse) {
        if (!popupOpen) {
            popupOpen = true
            pressTimer.restart()
        }
    }
    onReleased: function(mouse) {
        if (popupOpen && !pressTimer.running) {
            var index = indexUnder(mouse.x, mouse.y)
            choose(index >= 0 ? index : -1)
        }
    }
    onPositionChanged: function(mouse) {
        if (!popupOpen)
            return
        var index = indexUnder(mouse.x, mouse.y)
        if (index >= 0)
            listView.highlightedIndex = index
        else if (index === -3 && listView.highlightedIndex > 0)
            listView.highlightedIndex -= 1
        else if (index === -4 && listView.highlightedIndex < listView.count - 1)
            listView.highlightedIndex += 1
        else if (index === -2)
            listView.highlightedIndex = -1
    }

    Keys.onPressed: function(event) {
        if (!popupOpen)
            return
        event.accepted = true
        var last = listView.count - 1
        var page = Math.max(1, Math.floor(listView.height / popup.entryHeight))
        var h = listView.highlightedIndex
        switch (event.key) {
        case Qt.Key_Up: listView.highlightedIndex = h < 0 ? last : Math.max(0, h - 1); break
        case Qt.Key_Down: listView.highlightedIndex = h < 0 ? 0 : Math.min(last, h + 1); break
        case Qt.Key_PageUp: listView.highlightedIndex = Math.max(0, (h < 0 ? last : h) - page); break
        case Qt.Key_PageDown: listView.highlightedIndex = Math.min(last, (h < 0 ? 0 : h) + page); break
        case Qt.Key_Home: listView.highlightedIndex = 0; break
        case Qt.Key_End: listView.highlightedIndex = last; break
        case Qt.Key_Enter:
        case Qt.Key_Return:
            choose(h >= 0 ? h : __rememberedIndex)
            break
        case Qt.Key_Escape:
            currentIndex = __rememberedIndex
            popupOpen = false
            break
        default: break
        }
    }

    Loader {
        id: popupFrameLoader
        visible: false
        sourceComponent: popup.popupFrame
        x: listView.x - popup.frameLeftMargin
        y: listView.y - popup.frameTopMargin
        width: listView.width + popup.frameLeftMargin + popup.frameRightMargin
        height: listView.height + popup.frameTopMargin + popup.frameBottomMargin
        property alias styledItem: popup
    }

    ListView {
        id: listView
        objectName: "choiceListView"
        property int highlightedIndex: -1
        visible: false
        interactive: false
        height: contentHeight
        model: popup.model
        delegate: Loader {
            id: rowLoader
            width: listView.width
            height: popup.entryHeight
            sourceComponent: popup.listItem
            property string itemText: popup.textOf(index, listView.count)
            property bool highlighted: index === listView.highlightedIndex
            property int itemIndex: index
        }
    }
}
