import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The Now tab: the state of dictation at a glance (the pulsing microphone and a status line),
// Record and Paste, and the rows for the bar, the last transcripts, the microphone and the
// speech model. Everything it shows and decides comes from `now`, the tab's view model.
ColumnLayout {
    id: tab

    property QtObject now
    property TrayPanelActions actions
    readonly property color tint: now && now.listening ? VornTokens.semantic.danger : VornTokens.semantic.accent
    readonly property bool still: VornTokens.reduceMotion

    spacing: 0

    // The status header: the circle, and under it the status line while a dictation runs.
    Item {
        objectName: "statusHeader"
        Layout.fillWidth: true
        Layout.topMargin: 4
        // The circle, and under it the status line, which an error may take three lines for.
        Layout.bottomMargin: statusLine.visible || noticeLine.visible ? 10 : 24
        implicitHeight: micCircle.height + (statusLine.visible ? 3 + statusLine.height : 0)
                        + (noticeLine.visible ? 3 + noticeLine.height : 0)

        Item {
            id: micCircle
            objectName: "micCircle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            Accessible.ignored: true
            property bool peak: false
            readonly property real halfCycle: tab.now && tab.now.listening ? 800 : 2200
            scale: peak && !tab.still ? (tab.now && tab.now.listening ? 1.06 : 1.025) : 1
            Behavior on scale { NumberAnimation { duration: micCircle.halfCycle; easing.type: Easing.InOutQuad } }
            Timer {
                interval: micCircle.halfCycle
                running: !tab.still
                repeat: true
                triggeredOnStart: true
                onTriggered: micCircle.peak = !micCircle.peak
            }
            // The soft glow that breathes with the circle.
            Rectangle {
                anchors.centerIn: parent
                width: parent.width + (micCircle.peak ? 24 : 6)
                height: width
                radius: width / 2
                color: tab.tint
                opacity: tab.still ? 0 : (micCircle.peak ? 0.10 : 0.02)
                Behavior on opacity { NumberAnimation { duration: micCircle.halfCycle; easing.type: Easing.InOutQuad } }
                Behavior on width { NumberAnimation { duration: micCircle.halfCycle; easing.type: Easing.InOutQuad } }
            }
            Rectangle {
                anchors.fill: parent
                radius: 36
                color: Qt.rgba(tab.tint.r, tab.tint.g, tab.tint.b, 0.16)
                border.width: 1.5
                border.color: Qt.rgba(tab.tint.r, tab.tint.g, tab.tint.b, 0.45)
            }
            VornSymbol {
                anchors.centerIn: parent
                symbol: "mic"
                size: 30
                color: tab.tint
            }
        }
        Text {
            id: statusLine
            objectName: "statusLine"
            readonly property bool failed: tab.now !== null && tab.now !== undefined && tab.now.phase === "error"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: micCircle.bottom
            anchors.topMargin: 3
            width: Math.min(implicitWidth, parent.width)
            visible: tab.now && tab.now.phase !== "idle"
            text: tab.now ? tab.now.statusText : ""
            // A failure reads as one, whole: it says what went wrong and what to do.
            color: failed ? VornTokens.semantic.danger : VornTokens.semantic.textSecondary
            font.pixelSize: failed ? 13 : 12
            font.weight: Font.Medium
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            maximumLineCount: failed ? 3 : 1
            horizontalAlignment: Text.AlignHCenter
        }
        // While idle without a speech model: that there is none, and where to get one.
        Text {
            id: noticeLine
            objectName: "modelNotice"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: micCircle.bottom
            anchors.topMargin: 3
            width: Math.min(implicitWidth, parent.width)
            visible: !statusLine.visible && tab.now !== null && tab.now !== undefined && tab.now.modelNotice.length > 0
            text: tab.now ? tab.now.modelNotice : ""
            color: VornTokens.semantic.textPrimary
            font.pixelSize: 13
            font.weight: Font.Medium
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 16
        spacing: 10

        VornPressButton {
            id: record
            objectName: "recordButton"
            implicitWidth: 120
            implicitHeight: 36
            cornerRadius: 18
            enabled: tab.now ? tab.now.recordEnabled : true
            opacity: enabled ? 1 : 0.6
            text: tab.now && tab.now.listening ? qsTr("Stop") : qsTr("Record")
            onClicked: tab.actions.toggleRecording()
            background: Rectangle { radius: 18; color: VornTokens.semantic.accentFill }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    VornSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: tab.now && tab.now.listening ? "stop.fill" : "mic.fill"
                        size: 15
                        color: VornTokens.semantic.textOnAccent
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: record.text
                        color: VornTokens.semantic.textOnAccent
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
        VornPressButton {
            id: pasteButton
            objectName: "pasteButton"
            implicitWidth: 120
            implicitHeight: 36
            cornerRadius: 18
            text: qsTr("Paste")
            VornToolTip.text: qsTr("Paste your last dictation into the app you were in")
            VornToolTip.visible: pasteButton.hovered
            VornToolTip.delay: 500
            onClicked: tab.actions.pasteLast()
            background: Rectangle {
                radius: 18
                color: VornTokens.flat.groupFill
                border.width: 1
                border.color: VornTokens.flat.groupBorder
            }
            contentItem: Text {
                text: qsTr("Paste")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                // The primary text colour: in the secondary one the button read as disabled.
                color: VornTokens.semantic.textPrimary
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8

        TrayPanelRow {
            icon: "dictation"
            fallbackSymbol: "rectangle.bottomthird.inset.filled"
            title: qsTr("Show Pellumar Bar at All Times")
            VornSwitch {
                id: barSwitch
                objectName: "showBarSwitch"
                label: qsTr("Show Pellumar Bar at All Times")
                checked: tab.now ? tab.now.showsAtAllTimes : false
                onToggled: {
                    tab.actions.setShowsAtAllTimes(checked)
                    // The switch shows the state's flag, whatever the action made of it.
                    checked = Qt.binding(function() { return tab.now ? tab.now.showsAtAllTimes : false })
                }
            }
        }
        TrayPanelRow {
            icon: "history"
            fallbackSymbol: "text.quote"
            title: qsTr("Last Transcripts")
            Row {
                spacing: 6
                Repeater {
                    model: 3
                    VornPressButton {
                        id: copyButton
                        required property int index
                        readonly property bool copied: tab.now && tab.now.copiedIndex === index
                        objectName: "copyButton" + index
                        width: 30
                        height: 30
                        cornerRadius: 7
                        enabled: tab.now ? index < tab.now.recentTranscripts.length : false
                        opacity: enabled ? 1 : 0.35
                        text: tab.now ? tab.now.copyLabel(index) : ""
                        Accessible.description: copied ? qsTr("Copied") : ""
                        VornToolTip.text: copyButton.text
                        VornToolTip.visible: copyButton.hovered
                        VornToolTip.delay: 500
                        onClicked: tab.now.copyTranscript(index)
                        background: Rectangle { radius: 7; color: VornTokens.flat.buttonFill }
                        contentItem: Text {
                            text: tab.now ? tab.now.copyButtonTitle(copyButton.index) : ""
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: copyButton.copied ? VornTokens.semantic.success : VornTokens.semantic.textPrimary
                            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
        TrayPanelMenuRow {
            id: inputDevice
            objectName: "inputDeviceRow"
            rowIcon: "input-device"
            fallbackSymbol: "mic.and.signal.meter"
            title: qsTr("Input Device")
            subtitle: tab.now ? tab.now.microphoneName : ""
            enabled: tab.now ? tab.now.microphoneMenuEnabled : false
            label: qsTr("Select input device")
            entries: tab.now ? tab.now.microphoneOptions : []
            onTriggered: (index) => tab.now.chooseMicrophone(tab.now.microphoneOptions[index].uid)
        }
        TrayPanelMenuRow {
            id: sttModel
            objectName: "sttModelRow"
            rowIcon: "models"
            fallbackSymbol: "waveform"
            title: qsTr("Speech Model")
            subtitle: tab.now ? tab.now.engineName : ""
            brand: tab.now ? tab.now.engineBrand : ({})
            enabled: tab.now ? tab.now.engineMenuEnabled : false
            label: qsTr("Select speech to text model")
            readonly property var engines: tab.now ? tab.now.engineOptions : []
            entries: engines.concat([{ divider: true }, { title: qsTr("Manage models\u2026") }])
            onTriggered: (index) => {
                if (index < engines.length) tab.now.chooseEngine(engines[index].id)
                else if (index === engines.length + 1) tab.actions.openModels()
            }
        }
    }
}
