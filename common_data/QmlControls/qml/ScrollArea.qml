import QtQuick
import QStyleItem 1.0
import WheelArea 1.0

// A scrolled area with native-looking scroll bars and wheel scrolling. The children given to it
// are the scrolled content; contentX and contentY hold the scroll offsets.
// From the keyboard: while an item in the content has the keys, the arrows scroll by a step,
// Page Up and Page Down by what shows, Home and End to the ends (keys the item uses itself stay
// its own), and the item that takes the keys is scrolled into view. With focusFrame a frame
// shows around the area while an item in it has the keys.
FocusScope {
    id: scrollarea
    width: 100
    height: 100

    property int frameWidth: frame ? styleitem.pixelMetric("defaultframewidth") : 0
    property int contentHeight: content.childrenRect.height
    property int contentWidth: content.childrenRect.width
    property alias color: colorRect.color
    property bool frame: true
    property bool highlightOnFocus: false
    property bool frameAroundContents: styleitem.styleHint("framearoundcontents")
    property alias verticalValue: vscrollbar.value
    property alias horizontalValue: hscrollbar.value
    property int viewportHeight: height - (hscrollbar.visible ? hscrollbar.height : 0) - 2 * frameWidth
    property int viewportWidth: width - (vscrollbar.visible ? vscrollbar.width : 0) - 2 * frameWidth
    property bool blockUpdates: false
    property alias isHorizontalScrollBarVisible: hscrollbar.visible
    property int contentX
    property int contentY
    // How far an arrow key scrolls.
    property int stepSize: 20
    property bool focusFrame: false

    // Which bars show, solved without the two bars depending on each other: a bar shows when the
    // content exceeds the area, or exceeds what the other (needed) bar leaves.
    property int _extent: styleitem.pixelMetric("scrollbarExtent")
    property bool _hbarVisible: contentWidth > width || (contentHeight > height && contentWidth > width - _extent)
    property bool _vbarVisible: contentHeight > height || (contentWidth > width && contentHeight > height - _extent)
    default property alias data: content.data

    onContentYChanged: {
        blockUpdates = true
        vscrollbar.value = contentY
        wheelarea.verticalValue = contentY
        blockUpdates = false
    }
    onContentXChanged: {
        blockUpdates = true
        hscrollbar.value = contentX
        wheelarea.horizontalValue = contentX
        blockUpdates = false
    }

    function _scrollTo(x, y) {
        if (vscrollbar.visible)
            contentY = Math.max(vscrollbar.minimumValue, Math.min(vscrollbar.maximumValue, y))
        if (hscrollbar.visible)
            contentX = Math.max(hscrollbar.minimumValue, Math.min(hscrollbar.maximumValue, x))
    }

    // Scrolls so that `item`, an item of the content, shows whole (its top and left first when it
    // is larger than the area).
    function showItem(item) {
        var inside = item
        while (inside && inside !== content)
            inside = inside.parent
        if (!inside || item === content)
            return
        var place = item.mapToItem(content, 0, 0, item.width, item.height)
        var x = contentX
        var y = contentY
        if (place.y + place.height > contentY + viewportHeight)
            y = place.y + place.height - viewportHeight
        if (place.y < y)
            y = place.y
        if (place.x + place.width > contentX + viewportWidth)
            x = place.x + place.width - viewportWidth
        if (place.x < x)
            x = place.x
        _scrollTo(x, y)
    }

    property Item _keysItem: Window.activeFocusItem
    on_KeysItemChanged: if (_keysItem) showItem(_keysItem)

    Keys.onPressed: (event) => {
        var vertical = vscrollbar.visible
        var horizontal = hscrollbar.visible
        var handled = true
        switch (event.key) {
        case Qt.Key_Up: handled = vertical; _scrollTo(contentX, contentY - stepSize); break
        case Qt.Key_Down: handled = vertical; _scrollTo(contentX, contentY + stepSize); break
        case Qt.Key_PageUp: handled = vertical; _scrollTo(contentX, contentY - viewportHeight); break
        case Qt.Key_PageDown: handled = vertical; _scrollTo(contentX, contentY + viewportHeight); break
        case Qt.Key_Home: handled = vertical || horizontal; _scrollTo(0, 0); break
        case Qt.Key_End: handled = vertical || horizontal;
            _scrollTo(hscrollbar.maximumValue, vscrollbar.maximumValue); break
        case Qt.Key_Left: handled = horizontal; _scrollTo(contentX - stepSize, contentY); break
        case Qt.Key_Right: handled = horizontal; _scrollTo(contentX + stepSize, contentY); break
        default: handled = false
        }
        event.accepted = handled
    }

    QStyleItem {
        id: styleitem
        elementType: "frame"
        sunken: true
        visible: frame
        anchors.fill: parent
        anchors.rightMargin: frame ? (frameAroundContents ? (vscrollbar.visible ? vscrollbar.width + 2 * frameMargins : 0) : -frameWidth) : 0
        anchors.bottomMargin: frame ? (frameAroundContents ? (hscrollbar.visible ? hscrollbar.height + 2 * frameMargins : 0) : -frameWidth) : 0
        anchors.topMargin: frame ? (frameAroundContents ? 0 : -frameWidth) : 0
        property int scrollbarspacing: pixelMetric("scrollbarspacing")
        property int frameMargins: frame ? scrollbarspacing : 0
        onElementTypeChanged: scrollarea.frameWidth = styleitem.pixelMetric("defaultframewidth")
    }

    Rectangle {
        id: colorRect
        color: "transparent"
        anchors.fill: styleitem
        anchors.margins: frameWidth
    }

    Item {
        id: viewportItem
        anchors.fill: styleitem
        anchors.margins: frameWidth
        clip: true

        Item {
            id: content
            x: -scrollarea.contentX
            y: -scrollarea.contentY
        }
    }

    WheelArea {
        id: wheelarea
        anchors.fill: parent
        horizontalMinimumValue: hscrollbar.minimumValue
        horizontalMaximumValue: hscrollbar.maximumValue
        verticalMinimumValue: vscrollbar.minimumValue
        verticalMaximumValue: vscrollbar.maximumValue

        onVerticalValueChanged: {
            if (!blockUpdates)
                contentY = verticalValue
        }
        onHorizontalValueChanged: {
            if (!blockUpdates)
                contentX = horizontalValue
        }
    }

    ScrollBar {
        id: hscrollbar
        objectName: "horizontalScrollBar"
        orientation: Qt.Horizontal
        property int availableWidth: scrollarea.width - (_vbarVisible ? _extent : 0)
        visible: _hbarVisible
        maximumValue: contentWidth > availableWidth ? scrollarea.contentWidth - availableWidth : 0
        minimumValue: 0
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.leftMargin: frame ? frameWidth : 0
        anchors.right: parent.right
        anchors.rightMargin: vscrollbar.visible ? vscrollbar.width : (frame ? 1 : 0)
        onValueChanged: {
            if (!blockUpdates)
                contentX = value
        }
    }

    ScrollBar {
        id: vscrollbar
        objectName: "verticalScrollBar"
        orientation: Qt.Vertical
        property int availableHeight: scrollarea.height - (_hbarVisible ? _extent : 0)
        visible: _vbarVisible
        maximumValue: contentHeight > availableHeight ? scrollarea.contentHeight - availableHeight : 0
        minimumValue: 0
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: hscrollbar.visible ? hscrollbar.top : parent.bottom
        onValueChanged: {
            if (!blockUpdates)
                contentY = value
        }
    }

    Rectangle {
        // The corner between the two scroll bars.
        anchors.left: vscrollbar.left
        anchors.top: hscrollbar.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: hscrollbar.visible && vscrollbar.visible
        color: systemPalette.window
        SystemPalette {
            id: systemPalette
        }
    }

    FocusFrame {
        objectName: "areaFocusFrame"
        z: 2
        control: scrollarea
        // On the area's own frame, or just outside an area without one.
        outset: scrollarea.frame ? 0 : 2
        visible: scrollarea.focusFrame && scrollarea.activeFocus
    }

    QStyleItem {
        z: 2
        anchors.fill: parent
        anchors.margins: -3
        anchors.rightMargin: -4
        anchors.bottomMargin: -4
        visible: highlightOnFocus && parent.activeFocus && styleHint("focuswidget")
        elementType: "focusframe"
    }
}
