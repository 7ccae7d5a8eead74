import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// The settings window (the form is "settingsWindowForm": the name of this file shadows the
// form's other name, "SettingsWindow", inside it): a header with the title and the interface language, the page list on the
// left, the five pages on top of each other on the right and the two footer buttons. Every control
// writes the settings model's copy at once; only "Save and Close" hands the copies to the modules.
//
// The keyboard: every control that can be used is in the Tab order as it reads (the language, the
// page list, the shown page's controls, the two buttons), each with a frame while it has the keys.
// The page list opens with the keys on its current entry and its arrows show the other pages.
// Return or Space press the focused button; elsewhere Return saves as "Save and Close" does while
// it can; Escape closes without saving.
Rectangle {
    id: settingsWindow
    objectName: "settingsWindow"
    width: 618
    height: 418
    color: "#f8f8f8"
    focus: true

    Accessible.role: Accessible.Dialog
    Accessible.name: translate.tr("ma0501")

    // The dialog's title.
    property string formTitle: translate.tr("ma0501")
    // The page on show; logged out only the proxy page can be used.
    property string shownPage: isTerminalLogined ? "mainSettings" : "proxySettings"
    property bool canSave: proxyPage.optionsCorrect

    // A list entry can be chosen: everything while logged in but the proxy page in game mode;
    // logged out only the proxy page.
    function entryEnabled(name) {
        if (!isTerminalLogined)
            return name === "proxySettings"
        return name !== "proxySettings" || !isInGameMode
    }
    // A page's controls can be used: the proxy page always, the others while logged in.
    function pageEnabled(name) {
        return name === "proxySettings" || isTerminalLogined
    }
    function accept() {
        if (!canSave)
            return
        proxyPage.writeFields()
        settingsWindowForm.ApplyChanges()
    }
    function reject() { settingsWindowForm.CloseWindow() }
    // The page list's row of the shown page.
    property int shownIndex: {
        for (var i = 0; i < modelSettings.length; ++i)
            if (modelSettings[i].name === shownPage)
                return i
        return -1
    }
    // Shows the page of the entry `step` rows away (as far as the list goes), passing over the
    // entries that cannot be chosen; the list's keys follow it.
    function stepPage(step) {
        var target = -1
        var direction = step < 0 ? -1 : 1
        for (var i = shownIndex + direction; i >= 0 && i < modelSettings.length; i += direction) {
            if (!entryEnabled(modelSettings[i].name))
                continue
            target = i
            if (Math.abs(i - shownIndex) >= Math.abs(step))
                break
        }
        if (target >= 0)
            shownPage = modelSettings[target].name
    }

    Keys.onReturnPressed: accept()
    Keys.onEnterPressed: accept()
    Keys.onEscapePressed: reject()
    Keys.onCancelPressed: reject()

    // The keys start on the page list.
    Component.onCompleted: pageList.forceActiveFocus()

    // ---- header ----------------------------------------------------------------------------
    Rectangle {
        id: header
        objectName: "header"
        width: parent.width
        height: 40
        color: "#4e637f"
        Text {
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            text: translate.tr("ma0501")
            color: "white"
            font.family: fontModel.GetFamily(FontModel.FontTitleForm)
            font.pixelSize: fontModel.GetSize(FontModel.FontTitleForm)
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: translate.tr("ma0502") + ":"
                color: "white"
                font.family: fontModel.GetFamily(FontModel.FontMainSelectLanguageLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontMainSelectLanguageLabel)
            }
            QmlIconComboBox {
                id: languageBox
                objectName: "languageBox"
                width: 120
                height: 24
                model: languagesModel
                Accessible.role: Accessible.ComboBox
                Accessible.name: translate.tr("ma0502")
                // What it reads is the entry chosen.
                Accessible.description: title
                Component.onCompleted: indexSelected = languagesModel.GetInitialLanguageId()
                onIsIndexSelectedChanged: function(id) { languagesModel.SetInitialLanguageId(id) }
            }
        }
    }

    // ---- body --------------------------------------------------------------------------------
    Item {
        id: body
        anchors.top: header.bottom
        anchors.bottom: footer.top
        width: parent.width
        Row {
            anchors.fill: parent
            anchors.margins: 5
            spacing: 11

            Rectangle {
                id: pageListFrame
                // 140 pixels, wider only when a page's title would not fit in this system's font.
                property real widestTitle: 0
                width: Math.max(140, Math.ceil(widestTitle) + 10 + 8)
                height: parent.height
                border.width: 1
                border.color: "#7c7c7c"
                ListView {
                    id: pageList
                    objectName: "pageList"
                    anchors.fill: parent
                    anchors.margins: 1
                    interactive: false
                    // One stop in the Tab order, on the current entry; the arrows move between the
                    // entries that can be chosen and show their pages.
                    activeFocusOnTab: true
                    keyNavigationEnabled: false
                    currentIndex: settingsWindow.shownIndex
                    spacing: 3
                    model: modelSettings
                    Accessible.role: Accessible.List
                    Accessible.name: translate.tr("ma0501")
                    Keys.onUpPressed: settingsWindow.stepPage(-1)
                    Keys.onDownPressed: settingsWindow.stepPage(1)
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Home)
                            settingsWindow.stepPage(-pageList.count)
                        else if (event.key === Qt.Key_End)
                            settingsWindow.stepPage(pageList.count)
                        else
                            return
                        event.accepted = true
                    }
                    delegate: Item {
                        id: row
                        objectName: "page_" + modelData.name
                        width: pageList.width
                        height: 22
                        enabled: settingsWindow.entryEnabled(modelData.name)
                        property string pageName: modelData.name
                        property bool current: settingsWindow.shownPage === modelData.name
                        // The list's keys are on its current entry.
                        focus: current
                        Accessible.role: Accessible.ListItem
                        Accessible.name: translate.tr(modelData.title)
                        Accessible.selected: current
                        Accessible.onPressAction: if (enabled) settingsWindow.shownPage = modelData.name
                        Image {
                            anchors.fill: parent
                            visible: row.current
                            source: "qrc:/backgroundCurrentRowTable.png"
                            fillMode: Image.Stretch
                        }
                        Text {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: translate.tr(modelData.title)
                            onImplicitWidthChanged: pageListFrame.widestTitle = Math.max(pageListFrame.widestTitle, implicitWidth)
                            color: row.enabled ? "black" : "gray"
                            font.family: fontModel.GetFamily(FontModel.FontMainStandartLabel)
                            font.pixelSize: fontModel.GetSize(FontModel.FontMainStandartLabel)
                        }
                        FocusFrame {
                            control: row
                            outset: -1
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: settingsWindow.shownPage = modelData.name
                        }
                    }
                }
            }

            Rectangle {
                id: pageArea
                objectName: "pageArea"
                width: parent.width - pageListFrame.width - parent.spacing
                height: parent.height
                border.width: 1
                border.color: "#7c7c7c"

                // ---- main page --------------------------------------------------------------
                SettingsPage {
                    id: mainPage
                    visible: settingsWindow.shownPage === name
                    enabled: settingsWindow.pageEnabled(name)
                    name: "mainSettings"
                    title: translate.tr("ma0503")
                    Column {
                        x: 15
                        spacing: 8
                        SectionLabel { text: translate.tr("ma0504") }
                        SettingsCheckBox {
                            objectName: "showDepositSize"
                            text: translate.tr("ma0505")
                            checked: settingsModel.showDepositSize
                            onClicked: settingsModel.showDepositSize = checked
                        }
                        SettingsCheckBox {
                            objectName: "showLogin"
                            text: translate.tr("ma0508")
                            checked: settingsModel.showLogin
                            onClicked: settingsModel.showLogin = checked
                        }
                        Row {
                            spacing: 10
                            SettingsCheckBox {
                                id: saveLoginBox
                                objectName: "saveLogin"
                                width: 150
                                text: translate.tr("ma0506")
                                checked: settingsModel.saveLogin
                                onClicked: settingsModel.saveLogin = checked
                            }
                            TextLink {
                                objectName: "clearLogins"
                                text: translate.tr("ma0507")
                                activeFocusOnTab: true
                                Accessible.role: Accessible.Link
                                Accessible.name: translate.tr("ma0507")
                                onClicked: settingsWindowForm.RemoveSavedLogins()
                            }
                        }
                        SettingsCheckBox {
                            id: savePasswordBox
                            objectName: "savePassword"
                            x: 17
                            text: translate.tr("ma0548")
                            checked: settingsModel.savePassword
                            // Follows "Remember login" only (not the page's own state).
                            property bool canUse: settingsModel.saveLogin
                            enabled: canUse
                            function store() { settingsModel.savePassword = canUse && checked }
                            onClicked: store()
                            onCanUseChanged: store()
                        }
                    }
                }

                // ---- news page --------------------------------------------------------------
                SettingsPage {
                    id: newsPage
                    visible: settingsWindow.shownPage === name
                    enabled: settingsWindow.pageEnabled(name)
                    name: "newsSettings"
                    title: translate.tr("ma0512")
                    Column {
                        x: 15
                        spacing: 8
                        Row {
                            spacing: 6
                            SettingsLabel { anchors.verticalCenter: parent.verticalCenter; text: translate.tr("ma0513") + ":" }
                            QmlComboBox {
                                objectName: "newsLanguageBox"
                                width: 220
                                height: 24
                                model: newsLanguagesModel
                                Accessible.role: Accessible.ComboBox
                                Accessible.name: translate.tr("ma0513")
                                // What it reads is the entry chosen.
                                Accessible.description: title
                                Component.onCompleted: indexSelected = newsLanguagesModel.GetDefaultCurrentItem()
                                onIsIndexSelectedChanged: function(id) { newsLanguagesModel.SetDefaultCurrentItem(id) }
                            }
                        }
                        SettingsLabel { text: translate.tr("ma0514") + ":" }
                        SettingsRadioButton {
                            id: importantNews
                            objectName: "importantNews"
                            text: translate.tr("ma0515")
                            Component.onCompleted: checked = !settingsModel.showAllNews
                            onClicked: { settingsModel.showAllNews = false; allNews.checked = false }
                        }
                        SettingsRadioButton {
                            id: allNews
                            objectName: "allNews"
                            text: translate.tr("ma0516")
                            Component.onCompleted: checked = settingsModel.showAllNews
                            onClicked: { settingsModel.showAllNews = true; importantNews.checked = false }
                        }
                        Item { width: 1; height: 12 }
                        SettingsCheckBox {
                            objectName: "newsUseMathematics"
                            text: translate.tr("ma0549")
                            Component.onCompleted: checked = settingsModel.newsUseMathematics
                            onClicked: settingsModel.newsUseMathematics = checked
                        }
                    }
                }

                // ---- appearance and sound page ----------------------------------------------
                SettingsPage {
                    id: lookPage
                    visible: settingsWindow.shownPage === name
                    enabled: settingsWindow.pageEnabled(name)
                    name: "lookAndSoundSettings"
                    title: translate.tr("ma0517")
                    Column {
                        x: 15
                        spacing: 8
                        SectionLabel { text: translate.tr("ma0518") }
                        SettingsCheckBox {
                            objectName: "showBanners"
                            // Brokers with their own customisation show no banners at all.
                            visible: isShowBanerSetting
                            text: translate.tr("ma0519")
                            Component.onCompleted: checked = settingsModel.showBanners
                            onClicked: settingsModel.showBanners = checked
                        }
                        SettingsCheckBox {
                            objectName: "showHints"
                            text: translate.tr("ma0520")
                            Component.onCompleted: checked = settingsModel.showHints
                            onClicked: settingsModel.showHints = checked
                        }
                        SectionLabel { text: translate.tr("ma0521") }
                        SettingsCheckBox {
                            id: playSoundsBox
                            objectName: "playSounds"
                            text: translate.tr("ma0522")
                            Component.onCompleted: checked = settingsModel.playSounds
                            onClicked: settingsModel.playSounds = checked
                        }
                        Column {
                            x: 20
                            spacing: 9
                            enabled: playSoundsBox.checked
                            opacity: enabled ? 1.0 : 0.5
                            QmlComboBox {
                                objectName: "soundBox"
                                width: 259
                                height: 24
                                model: soundModel
                                Accessible.role: Accessible.ComboBox
                                Accessible.name: translate.tr("ma0521")
                                // What it reads is the entry chosen.
                                Accessible.description: title
                                Component.onCompleted: indexSelected = soundModel.GetDefaultCurrentItem()
                                onIsIndexSelectedChanged: function(id) { soundModel.SetDefaultCurrentItem(id) }
                            }
                            Row {
                                height: 23
                                spacing: 6
                                // The file's name, whole; its full path in the tool tip and
                                // read after the name. Typing changes no file: "Review" does.
                                TerminalTextInput {
                                    objectName: "soundFile"
                                    activeFocusOnTab: true
                                    width: 157
                                    height: 23
                                    readOnly: true
                                    text: soundModel.soundFileName.replace(/^.*[\/\\]/, "")
                                    // A name longer than the field shows from its start.
                                    onTextChanged: inputItem.cursorPosition = 0
                                    textToolTip: soundModel.soundFileName
                                    accessibleName: translate.tr("ma0601")
                                    accessibleDescription: soundModel.soundFileName
                                }
                                ImageButton {
                                    objectName: "playSound"
                                    activeFocusOnTab: true
                                    width: 23
                                    height: 24
                                    normal: "qrc:/playSound.png"
                                    hover: "qrc:/playSound.png"
                                    pressed: "qrc:/playSound.png"
                                    Accessible.role: Accessible.Button
                                    Accessible.name: translate.tr("Main0027")
                                    Accessible.onPressAction: soundModel.OnPlay()
                                    onClicked: soundModel.OnPlay()
                                }
                                Item { width: Math.max(0, 259 - 157 - 23 - reviewButton.width - 3 * 6); height: 1 }
                                SettingsButton {
                                    id: reviewButton
                                    objectName: "reviewSound"
                                    width: Math.max(67, contentWidth)
                                    height: 24
                                    text: translate.tr("ma0523")
                                    onClicked: soundModel.OnBrowse()
                                }
                            }
                            // Why "Play" played nothing, beside the button.
                            Text {
                                objectName: "soundProblem"
                                width: 259
                                visible: text !== ""
                                text: soundModel.playProblem
                                wrapMode: Text.Wrap
                                color: "#a4161a"
                                font.pixelSize: 11
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }

                // ---- proxy page -------------------------------------------------------------
                SettingsPage {
                    id: proxyPage
                    visible: settingsWindow.shownPage === name
                    enabled: settingsWindow.pageEnabled(name)
                    name: "proxySettings"
                    title: translate.tr("ma0537")
                    property bool portCorrect: !proxyArea.enabled || portValidator.state === QmlIntValidator.State_Acceptable
                    property bool testTimeCorrect: !proxyArea.enabled || testTimeValidator.state === QmlIntValidator.State_Acceptable
                    property bool optionsCorrect: portCorrect && testTimeCorrect
                    function writeFields() {
                        settingsModel.proxyAddress = addressField.text
                        settingsModel.proxyPort = portField.text
                        settingsModel.proxyUser = loginField.text
                        settingsModel.proxyPassword = passwordField.text
                        settingsModel.proxyTestTime = testTimeField.text
                    }
                    Column {
                        x: 15
                        spacing: 8
                        SettingsCheckBox {
                            id: useProxyBox
                            objectName: "useProxy"
                            width: 150
                            text: translate.tr("ma0538")
                            Component.onCompleted: checked = settingsModel.useProxy
                            onClicked: settingsModel.useProxy = checked
                        }
                        Column {
                            id: proxyArea
                            x: 20
                            spacing: 4
                            enabled: useProxyBox.checked
                            Grid {
                                columns: 2
                                spacing: 4
                                verticalItemAlignment: Grid.AlignVCenter
                                ProxyLabel { text: translate.tr("ma0539") + ":" }
                                TerminalTextInput {
                                    id: addressField
                                    objectName: "proxyAddress"
                                    activeFocusOnTab: true
                                    width: 164
                                    Component.onCompleted: text = settingsModel.proxyAddress
                                    accessibleName: translate.tr("ma0539")
                                }
                                ProxyLabel { text: translate.tr("ma0540") + ":" }
                                TerminalTextInput {
                                    id: portField
                                    objectName: "proxyPort"
                                    activeFocusOnTab: true
                                    width: 71
                                    Component.onCompleted: text = settingsModel.proxyPort
                                    validator: QmlIntValidator { id: portValidator; bottom: 0 }
                                    accessibleName: translate.tr("ma0540")
                                }
                                ProxyLabel { text: translate.tr("ma0541") + ":" }
                                TerminalTextInput {
                                    id: loginField
                                    objectName: "proxyUser"
                                    activeFocusOnTab: true
                                    width: 164
                                    Component.onCompleted: text = settingsModel.proxyUser
                                    accessibleName: translate.tr("ma0541")
                                }
                                ProxyLabel { text: translate.tr("ma0542") + ":" }
                                TerminalTextInput {
                                    id: passwordField
                                    objectName: "proxyPassword"
                                    activeFocusOnTab: true
                                    width: 164
                                    passwordMode: true
                                    // Named on the field's masked twin: a text role on the field
                                    // itself would read its text, the password, to any program
                                    // on the accessibility bus.
                                    accessibleName: translate.tr("ma0542")
                                    Component.onCompleted: text = settingsModel.proxyPassword
                                }
                            }
                        }
                        Row {
                            x: 20
                            height: 23
                            spacing: 4
                            ProxyLabel { text: translate.tr("ma0543") + ":"; enabled: proxyArea.enabled }
                            TerminalTextInput {
                                id: testTimeField
                                objectName: "proxyTestTime"
                                activeFocusOnTab: true
                                width: 37
                                enabled: proxyArea.enabled
                                Component.onCompleted: text = settingsModel.proxyTestTime
                                validator: QmlIntValidator { id: testTimeValidator; bottom: 0 }
                                accessibleName: translate.tr("ma0543")
                            }
                            ProxyLabel { text: translate.tr("ma0544"); enabled: proxyArea.enabled }
                            SettingsButton {
                                id: testButton
                                objectName: "testProxy"
                                width: Math.max(65, contentWidth)
                                height: 23
                                enabled: proxyArea.enabled
                                Accessible.role: Accessible.Button
                                Accessible.name: text
                                text: translate.tr("ma0545")
                                onClicked: settingsWindowForm.TestProxy(addressField.displayText, portField.displayText,
                                                                    loginField.displayText, passwordField.text,
                                                                    testTimeField.displayText)
                            }
                        }
                    }
                }

                // ---- indicators page --------------------------------------------------------
                SettingsPage {
                    id: indicatorPage
                    visible: settingsWindow.shownPage === name
                    enabled: settingsWindow.pageEnabled(name)
                    name: "indicatorSettings"
                    title: translate.tr("ma0535")
                    Column {
                        x: 15
                        spacing: 8
                        SettingsCheckBox {
                            objectName: "showGraphIndicatorsPanel"
                            text: translate.tr("ma0536")
                            Component.onCompleted: checked = settingsModel.showGraphIndicatorsPanel
                            onClicked: settingsModel.showGraphIndicatorsPanel = checked
                        }
                        SettingsCheckBox {
                            objectName: "showLevelsLimits"
                            text: translate.tr("ma0551")
                            Component.onCompleted: checked = settingsModel.showLevelsLimits
                            onClicked: settingsModel.showLevelsLimits = checked
                        }
                        SettingsCheckBox {
                            objectName: "showCurrentPriceLine"
                            text: translate.tr("ma0552")
                            Component.onCompleted: checked = settingsModel.showCurrentPriceLine
                            onClicked: settingsModel.showCurrentPriceLine = checked
                        }
                    }
                }
            }
        }
    }

    // ---- footer ------------------------------------------------------------------------------
    Item {
        id: footer
        width: parent.width
        height: 51
        anchors.bottom: parent.bottom
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            SettingsButton {
                id: saveButton
                objectName: "saveButton"
                width: 160
                height: 32
                enabled: settingsWindow.canSave
                text: translate.tr("ma0546")
                onClicked: settingsWindow.accept()
            }
            SettingsButton {
                id: closeButton
                objectName: "closeButton"
                width: 160
                height: 32
                text: translate.tr("ma0547")
                onClicked: settingsWindow.reject()
            }
        }
    }

    // ---- pieces ------------------------------------------------------------------------------

    // One page: its title at the top, its content below; shown while its name is the shown one.
    component SettingsPage: Item {
        id: page
        property string name
        property string title
        default property alias content: holder.data
        objectName: name
        anchors.fill: parent
        anchors.margins: 1
        Accessible.role: Accessible.Pane
        Accessible.name: title
        Text {
            id: pageTitle
            x: 15
            y: 10
            text: page.title
            color: "#274b77"
            font.family: fontModel.GetFamily(FontModel.FontMainTitleSettingtLabel)
            font.pixelSize: fontModel.GetSize(FontModel.FontMainTitleSettingtLabel)
        }
        Item {
            id: holder
            anchors.top: pageTitle.bottom
            anchors.topMargin: 12
            width: parent.width
            height: parent.height - y
        }
    }

    component SettingsLabel: Text {
        color: enabled ? "black" : "gray"
        font.family: fontModel.GetFamily(FontModel.FontMainSettingsLabel)
        font.pixelSize: fontModel.GetSize(FontModel.FontMainSettingsLabel)
    }

    component SectionLabel: SettingsLabel {
        font.bold: true
    }

    component ProxyLabel: SettingsLabel {
        height: 25
        verticalAlignment: Text.AlignVCenter
    }

    component SettingsCheckBox: CheckBox {
        id: box
        activeFocusOnTab: true
        width: Math.max(15, 18 + implicitLabelWidth)
        property int implicitLabelWidth: label.implicitWidth
        Text { id: label; visible: false; text: box.text; font.family: fontModel.GetFamily(FontModel.FontCheckBox); font.pixelSize: fontModel.GetSize(FontModel.FontCheckBox) }
        Accessible.role: Accessible.CheckBox
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: checked
        // The box's own toggle and press actions (which leave a greyed box alone) serve; a second
        // handler here would turn it back at once.
    }

    component SettingsRadioButton: RadioButton {
        id: radio
        activeFocusOnTab: true
        width: 18 + radioLabel.implicitWidth
        Text { id: radioLabel; visible: false; text: radio.text; font.family: fontModel.GetFamily(FontModel.FontMainRadioButton); font.pixelSize: fontModel.GetSize(FontModel.FontMainRadioButton) }
        Accessible.role: Accessible.RadioButton
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: checked
        Accessible.onPressAction: if (enabled) { checked = true; clicked() }
    }

    // The button's own press action serves a screen reader: a second one here would press it twice.
    component SettingsButton: IconTextButton {
        id: button
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: text
    }
}
