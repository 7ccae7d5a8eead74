import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// The proxy test form: the proxy's name and state, the servers the components tried (newest on
// top), the share of components that have answered and the test's result after "Status:". Close,
// Enter, Return, Escape and Cancel ask the form to close, which it refuses while the test runs;
// Close has the keys from the start and is where Tab leads.
BaseForm {
    id: formTestProxy
    objectName: "formTestProxy"
    width: 580
    height: 450
    title: translate.tr("ma0851")
    property string formTitle: translate.tr("ma0851")

    Accessible.role: Accessible.Dialog
    Accessible.name: formTitle

    onAcceptForm: formTestProxyModel.CloseForm()
    onRejectForm: formTestProxyModel.CloseForm()

    Rectangle {
        id: content
        objectName: "content"
        x: 0
        y: header.height
        width: parent.width
        height: parent.height - header.height - footer.height
        color: "#f4f4f4"

        Column {
            id: column
            objectName: "contentColumn"
            x: 17
            y: 11
            width: content.width - 34

            Text {
                objectName: "proxyParametersLabel"
                text: translate.tr("ma0852")
                font.family: fontModel.GetFamily(FontModel.FontMainTestProxyLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontMainTestProxyLabel)
            }

            Grid {
                id: proxyGrid
                x: 36
                columns: 2
                columnSpacing: 4
                Text {
                    text: translate.tr("ma0853") + ":"
                    font.family: fontModel.GetFamily(FontModel.FontMainTestProxyLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontMainTestProxyLabel)
                }
                Text {
                    objectName: "proxyName"
                    text: nameProxyVar
                    Accessible.role: Accessible.StaticText
                    Accessible.name: translate.tr("ma0853") + ": " + text
                    font.family: fontModel.GetFamily(FontModel.FontMainTestProxyLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontMainTestProxyLabel)
                }
                Text {
                    text: translate.tr("ma0854") + ":"
                    font.family: fontModel.GetFamily(FontModel.FontMainTestProxyLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontMainTestProxyLabel)
                }
                Text {
                    objectName: "proxyState"
                    text: nameProxyconnectedState
                    Accessible.role: Accessible.StaticText
                    Accessible.name: translate.tr("ma0854") + ": " + text
                    font.family: fontModel.GetFamily(FontModel.FontMainTestProxyLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontMainTestProxyLabel)
                }
            }

            Text {
                objectName: "connectionsLabel"
                text: translate.tr("ma0855")
                font.family: fontModel.GetFamily(FontModel.FontMainTestProxyLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontMainTestProxyLabel)
            }

            Item { width: 1; height: 17 }

            StandartTable {
                id: answersTable
                objectName: "answersTable"
                width: column.width
                height: 165
                // A header row as tall as a body row: its titles sit at the top of the list, not
                // on the lower edge of a tall header.
                heightHeader: 22
                heightBodyRow: 22
                model: listModelProxy
                textHeaderArray: [translate.tr("ma0857"), translate.tr("ma0858"), translate.tr("ma0859")]
                widthColumnArray: [165, 270, column.width - 165 - 270 - 1]
                horizontalHeaderAlignments: ["left", "left", "left"]
                marginHeaderArray: [[0, 5, 3, 5], [0, 5, 3, 5], [0, 5, 3, 5]]
                horizontalBodyAlignments: ["right", "right", "right"]
                marginBodyArray: [[0, 5, 2, 5], [0, 5, 2, 5], [0, 5, 2, 5]]
                Accessible.role: Accessible.Table
                Accessible.name: translate.tr("ma0855")
                bodyDelegate: StandartTableRow {
                    objectName: "answerRow"
                    width: answersTable.width
                    height: answersTable.heightBodyRow
                    backgroundColor: "white"
                    borderColor: answersTable.borderBodyColor
                    textColor: answersTable.textBodyColor
                    font: fontModel.GetFamily(FontModel.FontStandartLabel)
                    pixelSize: fontModel.GetSize(FontModel.FontStandartLabel)
                    texts: [model.nameServer, model.address, model.result]
                    widths: answersTable.widthColumnArray
                    horizontalAlignments: answersTable.horizontalBodyAlignments
                    marginArray: answersTable.marginBodyArray
                    marginScroll: answersTable.marginScroll
                    Accessible.role: Accessible.Row
                    Accessible.name: model.nameServer + " " + model.address + " " + model.result
                }
                // Counts the answers for the line below.
                Repeater {
                    id: answerCount
                    model: listModelProxy
                    delegate: Item {}
                }
                // A finished test without an answer says so in the list, once the components
                // were asked.
                Text {
                    objectName: "noAnswers"
                    x: 8
                    y: answersTable.heightHeader + 8
                    visible: answerCount.count === 0 && proxyTestFinished && proxyComponentsAsked
                    text: translate.tr("ma0559")
                    color: "#444444"
                    font.family: fontModel.GetFamily(FontModel.FontStandartLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontStandartLabel)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                // The leg that failed, where the list would be, when the tunnel did not stand
                // (the components were not asked).
                Text {
                    objectName: "proxyProblem"
                    x: 8
                    y: answersTable.heightHeader + 8
                    width: answersTable.width - 16
                    visible: proxyTestFinished && proxyProblem !== ""
                    text: proxyProblem
                    wrapMode: Text.Wrap
                    color: "#a4161a"
                    font.family: fontModel.GetFamily(FontModel.FontStandartLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontStandartLabel)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // What the test came to: testing while it runs, then its result.
            Item {
                width: column.width
                height: 50
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: 4
                    Text {
                        id: statusLabel
                        objectName: "statusLabel"
                        text: translate.tr("ma0856") + ":"
                        font.family: fontModel.GetFamily(FontModel.FontMainTestProxyLabel)
                        font.pixelSize: fontModel.GetSize(FontModel.FontMainTestProxyLabel)
                    }
                    Text {
                        objectName: "statusText"
                        width: parent.width - statusLabel.width - parent.spacing
                        text: proxyTestStatus
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: statusLabel.text + " " + text
                        font.family: fontModel.GetFamily(FontModel.FontMainTestProxyLabel)
                        font.pixelSize: fontModel.GetSize(FontModel.FontMainTestProxyLabel)
                    }
                }
            }

            StandartProgressBar {
                objectName: "progressBar"
                width: column.width
                height: 17
                totalPercent: 100
                currentPercent: listModelProxy.percentFromModule
                Accessible.role: Accessible.ProgressBar
                Accessible.name: translate.tr("ma0856")
            }
        }
    }

    delegate: Component {
        Item {
            IconTextButton {
                objectName: "buttonClose"
                width: 98
                height: 32
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: translate.tr("ma0009")
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: formTestProxyModel.CloseForm()
                // The keys are here from the start: Return closes once the test has ended.
                Component.onCompleted: forceActiveFocus()
            }
        }
    }
}
