import QtQuick
import QStyleItem 1.0

// The row of native tab headers of a TabFrame.
Rectangle {
    id: tabbar

    property int tabHeight: tabrow.height
    property int tabWidth: tabrow.width
    property int widthFirstTabMargin: 0
    property Item tabFrame
    property string position: tabFrame ? tabFrame.position : "North"
    property string tabBarAlignment: style.styleHint("tabbaralignment")
    property int tabOverlap: style.pixelMetric("taboverlap")
    property int tabBaseOverlap: style.pixelMetric("tabbaseoverlap")
    property int tabHSpace: style.pixelMetric("tabhspace")
    property int tabVSpace: style.pixelMetric("tabvspace")

    color: "transparent"
    height: tabHeight
    visible: tabFrame ? tabFrame.tabsVisible : true
    focus: true

    onTabFrameChanged: parent = tabFrame

    function tab(index) {
        for (var i = 0; i < tabrow.children.length; ++i) {
            if (tabrow.children[i].tabindex == index)
                return tabrow.children[i]
        }
        return null
    }

    Keys.onRightPressed: {
        if (tabFrame && tabFrame.current < tabFrame.count - 1)
            tabFrame.current = tabFrame.current + 1
    }
    Keys.onLeftPressed: {
        if (tabFrame && tabFrame.current > 0)
            tabFrame.current = tabFrame.current - 1
    }

    QStyleItem {
        id: style
        elementType: "tab"
        text: "generic"
        visible: false
    }

    Row {
        id: tabrow
        focus: true
        property int paintMargins: 1
        states:
            State {
                when: tabBarAlignment == "center"
                name: "centered"
                AnchorChanges {
                    target: tabrow
                    anchors.horizontalCenter: tabbar.horizontalCenter
                }
            }
        x: tabBarAlignment == "center" ? 0 : widthFirstTabMargin

        Repeater {
            id: repeater
            focus: true
            model: tabFrame ? tabFrame.tabs.length : null
            delegate: Item {
                id: tabHeader

                property int tabindex: index
                property bool selected: tabFrame.current == index
                property Item tabItem: tabFrame.tabs[index]

                z: selected ? 1 : 0
                anchors.bottom: parent.bottom
                width: Math.max(0, tabStyle.textSize.width)
                height: Math.max(0, tabStyle.textSize.height)

                QStyleItem {
                    id: tabStyle
                    elementType: "tab"
                    paintMargins: tabrow.paintMargins
                    anchors.fill: parent
                    anchors.margins: -paintMargins
                    selected: tabHeader.selected
                    info: tabbar.position
                    text: tabHeader.tabItem ? tabHeader.tabItem.title : ""
                    hover: mouseArea.containsMouse
                    focus: tabbar.activeFocus && selected
                    activeControl: tabFrame.count == 1 ? "only" : index == 0 ? "beginning"
                                   : index == tabFrame.count - 1 ? "end" : "middle"

                    property size textSize: sizeFromContents(textWidth(text) + tabHSpace + 2,
                                                             Math.max(0, fontHeight + tabVSpace + 6))
                }

                MouseArea {
                    id: mouseArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onPressed: tabFrame.current = index
                }
            }
        }
    }
}
