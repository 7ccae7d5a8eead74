import QtQuick
import QStyleItem 1.0

// Tabs drawn in the native style: a TabBar above (or below) a stack of Tab children of which only
// the current one shows.
Item {
    id: tabWidget
    width: 100
    height: 100
    focus: true

    property TabBar tabbar
    property int current: 0
    property int count: stack.children.length
    property bool frame: true
    property bool tabsVisible: true
    property string position: "North"
    default property alias tabs: stack.children

    onCurrentChanged: __setOpacities()
    Component.onCompleted: __setOpacities()
    onTabbarChanged: {
        if (!tabbar)
            return
        tabbar.tabFrame = tabWidget
        tabbar.anchors.top = tabWidget.top
        tabbar.anchors.left = tabWidget.left
        tabbar.anchors.right = tabWidget.right
    }

    property int __baseOverlap: style.pixelMetric("tabbaseoverlap")

    function __setOpacities() {
        for (var i = 0; i < stack.children.length; ++i)
            stack.children[i].visible = (i == current)
    }

    QStyleItem {
        id: style
        z: style.style == "oxygen" ? 1 : 0
        elementType: "tabframe"
        info: position
        value: (tabbar && tabsVisible && tabbar.tab(current)) ? tabbar.tab(current).x : 0
        minimum: (tabbar && tabsVisible && tabbar.tab(current)) ? tabbar.tab(current).width : 0
        maximum: (tabbar && tabsVisible) ? tabbar.tabWidth : width
        anchors.fill: parent

        property int frameWidth: pixelMetric("defaultframewidth")

        Item {
            id: stack
            anchors.fill: parent
            anchors.margins: (frame ? style.frameWidth : 0)
            anchors.topMargin: anchors.margins + (style.style == "mac" ? 6 : 0)
            anchors.bottomMargin: anchors.margins + (style.style == "mac" ? 6 : 0)
        }

        anchors.topMargin: tabbar && tabsVisible && position == "North" ? tabbar.height - __baseOverlap : 0

        states: [
            State {
                name: "South"
                when: position == "South" && tabbar != undefined
                PropertyChanges {
                    target: style
                    anchors.topMargin: 0
                    anchors.bottomMargin: tabbar ? tabbar.height - __baseOverlap : 0
                }
                PropertyChanges {
                    target: tabbar
                    anchors.topMargin: -__baseOverlap
                }
                AnchorChanges {
                    target: tabbar
                    anchors.top: style.bottom
                    anchors.bottom: undefined
                }
            }
        ]
    }
}
