import QtQuick
import "qrc:/FxCommon"

// The faces of the check box, the text inputs and the combo boxes.
Rectangle {
    width: 420
    height: 150
    color: "white"
    Column {
        x: 10
        y: 10
        spacing: 8
        Row {
            spacing: 20
            BaseCheckBox { text: "Remember login"; checked: true }
            BaseCheckBox { text: "Off" }
            BaseRadioButton { text: "Radio"; checked: true }
        }
        Row {
            spacing: 20
            MainTextInput { width: 155; text: "1000234" }
            TerminalTextInput { text: "secret"; passwordMode: true }
        }
        Row {
            spacing: 20
            StandartBaseEditableComboBox { text: "demo-login" }
            BaseComboBox {
                width: 150
                height: 26
                indexSelected: 1
                model: ListModel {
                    ListElement { image: ""; text: "English"; enabled: true }
                    ListElement { image: ""; text: "Deutsch"; enabled: true }
                }
            }
        }
        Row {
            spacing: 20
            IconTextComboButton { width: 140; height: 26; text: "Instruments" }
            ChoiceList {
                width: 140
                model: ListModel { ListElement { text: "EURUSD" } ListElement { text: "GBPUSD" } }
            }
        }
    }
}
