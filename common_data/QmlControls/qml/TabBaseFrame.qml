import QtQuick

// Tabs with image headers (ButtonTab): a header row at the top left, a tool area on the right,
// the pages below. Pages are numbered from 1 in creation order; a number is never given twice.
Item {
    id: tabWidget
    width: 100
    height: 100
    focus: true

    property int heightTabBar: 32
    property alias tabbar: header
    property alias toolbar: toolArea
    property color color: "transparent"
    property int current: -1
    property int count: stack.children.length
    property int countTab: 0
    property bool tabsVisible: true
    property int marginLeftTab: 9

    property int _lastNumber: 0

    onCurrentChanged: setOpacities()
    onTabsVisibleChanged: setTabsVisible()

    Component.onCompleted: {
        var pages = []
        for (var i = 0; i < children.length; ++i) {
            if (isTabWidget(children[i]))
                pages.push(children[i])
        }
        for (var j = 0; j < pages.length; ++j) {
            pages[j].parent = stack
            pages[j].headerButton = createTabButton(pages[j])
        }
        setOpacities()
    }

    Component {
        id: buttonTabComponent
        ButtonTab {
            onClicked: tabWidget.current = countTab
        }
    }

    function isTabWidget(item) {
        return item !== stack && item !== header
    }

    function createTabButton(tab) {
        countTab = countTab + 1
        _lastNumber = _lastNumber + 1
        tab.countTab = _lastNumber
        var button = buttonTabComponent.createObject(buttonRow, {
            "objectName": tab.objectName + "Button",
            "text": tab.title,
            "countTab": tab.countTab,
            "visible": tabsVisible
        })
        if (button === null) {
            console.warn("Error creating newButtonTab")
            return null
        }
        if (tab.countTab == 1)
            current = 1
        setOpacities()
        return button
    }

    function createTab(text) {
        try {
            return Qt.createQmlObject(text, stack, Qt.resolvedUrl("TabBaseFrame.qml"))
        } catch (error) {
            return null
        }
    }

    function addTab(text) {
        var tab = createTab(text)
        if (tab === null) {
            console.warn("Error creating newTab")
            return null
        }
        tab.headerButton = createTabButton(tab)
        return tab
    }

    function removeTab(tab) {
        var number = tab.countTab
        if (number == current) {
            // The next page becomes current, or the previous one when the last page goes.
            var next = -1
            var previous = -1
            for (var i = 0; i < stack.children.length; ++i) {
                var n = stack.children[i].countTab
                if (n > number && (next == -1 || n < next))
                    next = n
                if (n < number && n > previous)
                    previous = n
            }
            current = next != -1 ? next : previous
        }
        for (var j = buttonRow.children.length - 1; j >= 0; --j) {
            if (buttonRow.children[j].countTab == number)
                buttonRow.children[j].destroy()
        }
        tab.parent = null
        tab.destroy()
        countTab = countTab - 1
        setOpacities()
    }

    function setOpacities() {
        for (var i = 0; i < stack.children.length; ++i)
            stack.children[i].visible = (stack.children[i].countTab == current)
        for (var j = 0; j < buttonRow.children.length; ++j)
            buttonRow.children[j].isTabCurrent = (buttonRow.children[j].countTab == current)
    }

    function setTabsVisible() {
        for (var j = 0; j < buttonRow.children.length; ++j)
            buttonRow.children[j].visible = tabsVisible
    }

    function getToolBarWidth() {
        return width - buttonRow.width
    }

    Rectangle {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: heightTabBar
        color: tabWidget.color

        Row {
            id: buttonRow
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.leftMargin: marginLeftTab
        }

        Item {
            id: toolArea
            anchors.left: buttonRow.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
        }
    }

    Item {
        id: stack
        anchors.top: tabsVisible ? header.bottom : parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
