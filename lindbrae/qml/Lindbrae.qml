import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"
import "qrc:/Lindbrae"

// The news list of one instrument: a header, then either the lettered titles or, when the
// chart's period is too long for news, the special message.
Rectangle {
    id: table
    objectName: "newsTable"
    color: "#fbfcfc"

    property int margingScroll: 16
    property int pixelSizeBody: 11
    property color colorTitle: "#546a8b"
    property int scrollMargin: myList.contentHeight > area.height ? 0 : 16

    function fontSize(code, fallback) {
        return fontModel ? fontModel.GetSize(code) : fallback
    }
    function fontFamily(code) {
        return fontModel ? fontModel.GetFamily(code) : ""
    }

    // Heights of the rows, by row, for scrolling to the selected one.
    ListModel {
        id: rowHeights
    }
    function setModelHeight(index, height) {
        for (var i = 0; i < rowHeights.count; ++i) {
            if (rowHeights.get(i).index === index) {
                rowHeights.setProperty(i, "height", height)
                return
            }
        }
        rowHeights.append({"index": index, "height": height})
    }
    function getHeight(index) {
        for (var i = 0; i < rowHeights.count; ++i) {
            if (rowHeights.get(i).index === index)
                return rowHeights.get(i).height
        }
        return 0
    }
    function scrollToSelectedItem() {
        var sum = 0
        for (var i = 0; i < myList.current; ++i)
            sum += getHeight(i)
        area.verticalValue = Math.max(0, sum)
    }

    Text {
        id: title
        objectName: "newsHeader"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.leftMargin: 10
        width: parent.width
        height: 36
        text: newsTranslateHeader
        Accessible.role: Accessible.Heading
        Accessible.name: text
        font.pixelSize: table.fontSize(FontModel.FontNewsFVTitleLabel, 14)
        font.family: table.fontFamily(FontModel.FontNewsFVTitleLabel)
        color: table.colorTitle
        verticalAlignment: Text.AlignVCenter
    }

    Text {
        id: specialMessage
        objectName: "specialMessage"
        anchors.top: title.bottom
        anchors.left: parent.left
        anchors.leftMargin: title.anchors.leftMargin
        anchors.right: parent.right
        anchors.rightMargin: 32
        height: table.height - title.height
        wrapMode: Text.WordWrap
        visible: viewModel.isBigTimeframe
        text: newsSpecialMessage
        font.pixelSize: table.fontSize(FontModel.FontNewsFVStandartLabel, 11)
        font.family: table.fontFamily(FontModel.FontNewsFVStandartLabel)
        color: "black"
    }

    // An instrument without news says so, rather than showing the header alone.
    Text {
        id: emptyMessage
        objectName: "emptyMessage"
        anchors.top: title.bottom
        anchors.left: parent.left
        anchors.leftMargin: title.anchors.leftMargin
        anchors.right: parent.right
        anchors.rightMargin: 32
        wrapMode: Text.WordWrap
        visible: !viewModel.isBigTimeframe && myList.count === 0
        text: newsEmptyMessage
        font.pixelSize: table.fontSize(FontModel.FontNewsFVStandartLabel, 11)
        font.family: table.fontFamily(FontModel.FontNewsFVStandartLabel)
        color: "#444444"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ScrollArea {
        id: area
        objectName: "newsArea"
        anchors.top: title.bottom
        anchors.left: parent.left
        width: parent.width
        height: table.height - title.height
        frame: false
        visible: !viewModel.isBigTimeframe
        contentWidth: 0
        contentHeight: myList.contentHeight

        Item {
            id: body
            property int rightMargin: myList.contentHeight >= area.height ? 20 : 0
            height: myList.contentHeight
            width: Math.max(area.contentWidth, area.width)

            // The list has the keys and no row is selected (a selected row shows its own).
            FocusFrame {
                objectName: "listFocusFrame"
                z: 1 // over the rows
                anchors.fill: myList
                outset: -1
                control: myList
                visible: myList.activeFocus && myList.current < 0
            }

            ListView {
                id: myList
                objectName: "newsList"
                width: body.width - body.rightMargin
                height: contentHeight
                interactive: false
                model: viewModel
                Accessible.role: Accessible.List
                Accessible.name: title.text
                delegate: ItemViewModel {}

                // The selected row; -1 for none. Every change tells the model, which decides
                // whether the terminal hears of it.
                property int current: -1
                property bool shifting: false
                // The view's own current item stays unset: it would take the list's keys to
                // whichever row it followed.
                currentIndex: -1
                // Tab reaches the list; the selected row holds the keys inside it, so that a
                // screen reader hears which title is selected.
                activeFocusOnTab: true
                // Return on the selected row opens it, as a double click does.
                Keys.onReturnPressed: if (current >= 0) viewModel.ItemDoubleClick(current)
                Keys.onEnterPressed: if (current >= 0) viewModel.ItemDoubleClick(current)
                // The arrows move the selection a row, Page Up and Page Down by what shows, Home and
                // End to the ends; from no selection the first key selects the first row (End the
                // last). A move selects as a click does.
                Keys.onPressed: (event) => {
                    var row = rowForKey(event.key)
                    if (row === -2)
                        return
                    event.accepted = true
                    if (row < 0 || row === current)
                        return
                    current = row
                    showCurrent()
                }
                // The row a navigation key moves the selection to; -1 in an empty list, -2 for a
                // key that is no navigation key.
                function rowForKey(key) {
                    var last = count - 1
                    var from = current
                    switch (key) {
                    case Qt.Key_Up: return last < 0 ? -1 : from < 0 ? 0 : Math.max(0, from - 1)
                    case Qt.Key_Down: return last < 0 ? -1 : from < 0 ? 0 : Math.min(last, from + 1)
                    case Qt.Key_Home: return last < 0 ? -1 : 0
                    case Qt.Key_End: return last
                    case Qt.Key_PageUp: return last < 0 ? -1 : from < 0 ? 0 : Math.max(0, from - pageRows(from, -1))
                    case Qt.Key_PageDown: return last < 0 ? -1 : from < 0 ? 0 : Math.min(last, from + pageRows(from, 1))
                    }
                    return -2
                }
                // How many rows a page moves from `from` towards `step` (1 down, -1 up): the rows
                // that show whole in the area beyond the one at `from`, at least one.
                function pageRows(from, step) {
                    var rows = 0
                    var used = table.getHeight(from)
                    for (var i = from + step; i >= 0 && i < count; i += step) {
                        used += table.getHeight(i)
                        if (used > area.viewportHeight)
                            break
                        ++rows
                    }
                    return Math.max(1, rows)
                }
                // The selected row takes the keys of the list, or the list itself when none is.
                // Taking it from one row to the next needs no step through the list.
                function focusCurrentRow() {
                    var row = current >= 0 ? itemAtIndex(current) : null
                    if (row) {
                        row.focus = true
                        return
                    }
                    for (var i = 0; i < contentItem.children.length; ++i) {
                        if (contentItem.children[i].focus)
                            contentItem.children[i].focus = false
                    }
                }
                // Scrolls the selected row into view, as little as it takes.
                function showCurrent() {
                    var row = current >= 0 ? itemAtIndex(current) : null
                    if (row)
                        area.showItem(row)
                }
                onCurrentChanged: {
                    if (!shifting)
                        viewModel.ItemClicked(current)
                    // Rows moving under the selection take their delegates, and its keys, along.
                    if (!shifting)
                        focusCurrentRow()
                }

                Connections {
                    target: viewModel
                    function onCurrentIndexChangedByModule(index) {
                        myList.current = index
                        if (index >= 0)
                            myList.positionViewAtIndex(index, ListView.Contain)
                        myList.focusCurrentRow()
                        table.scrollToSelectedItem()
                    }
                    // Rows move under the selection: it follows its row without a new click.
                    function onRowsInserted(parent, first, last) {
                        if (myList.current >= first) {
                            myList.shifting = true
                            myList.current += last - first + 1
                            myList.shifting = false
                        }
                    }
                    function onRowsRemoved(parent, first, last) {
                        myList.shifting = true
                        if (myList.current > last)
                            myList.current -= last - first + 1
                        else if (myList.current >= first)
                            myList.current = -1
                        myList.shifting = false
                    }
                }
            }
        }
    }
}
