import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The Now tab: the state of dictation at a glance and the quick controls.
ColumnLayout {
    id: now

    property QtObject model
    property QtObject panel
    property MenuBarPanelActions actions
    property int copiedIndex: -1
    readonly property bool listening: panel ? panel.phase === "listening" : false
    readonly property bool busy: panel ? ["transcribing", "reviewing", "inserting"].indexOf(panel.phase) >= 0 : false
    readonly property color tint: listening ? VornTokens.semantic.danger : VornTokens.semantic.accent
    // The newest three texts of the history, or the last transcript when it holds none.
    readonly property var recentTranscripts: {
        const texts = []
        const records = model ? model.recentRecords : []
        for (let i = 0; i < records.length && texts.length < 3; ++i)
            if (records[i].text.length > 0) texts.push(records[i].text)
        if (texts.length === 0 && panel && panel.lastTranscript.length > 0) texts.push(panel.lastTranscript)
        return texts
    }
    readonly property var copyLabels: [qsTr("C1: Copy latest transcription"), qsTr("C2: Copy second latest transcription"),
                                       qsTr("C3: Copy third latest transcription")]

    spacing: 0

    Item {
        Layout.fillWidth: true
        Layout.topMargin: 4
        implicitHeight: 72
        Layout.bottomMargin: 24

        Rectangle {
            id: micCircle
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: 36
            color: Qt.rgba(now.tint.r, now.tint.g, now.tint.b, 0.16)
            border.width: 1.5
            border.color: Qt.rgba(now.tint.r, now.tint.g, now.tint.b, 0.45)
            Accessible.ignored: true
            VornSymbol {
                anchors.centerIn: parent
                symbol: "mic"
                size: 30
                color: now.tint
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: micCircle.bottom
            anchors.topMargin: 2
            visible: text.length > 0
            text: now.panel ? now.panel.statusText : ""
            color: VornTokens.semantic.textSecondary
            font.pixelSize: 12
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 16
        spacing: 10

        AbstractButton {
            id: record
            implicitWidth: 120
            implicitHeight: 36
            enabled: !now.busy
            opacity: enabled ? 1 : 0.6
            Accessible.name: now.listening ? qsTr("Stop") : qsTr("Record")
            onClicked: now.actions.toggleRecording()
            background: Rectangle { radius: 18; color: VornTokens.semantic.accentFill }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    VornSymbol { symbol: "mic"; size: 14; color: "white"; anchors.verticalCenter: parent.verticalCenter; visible: !now.listening }
                    Rectangle { width: 11; height: 11; radius: 2; color: "white"; anchors.verticalCenter: parent.verticalCenter; visible: now.listening }
                    Text {
                        text: now.listening ? qsTr("Stop") : qsTr("Record")
                        color: "white"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
        AbstractButton {
            implicitWidth: 120
            implicitHeight: 36
            Accessible.name: qsTr("Paste")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Paste your last dictation into the app you were in")
            onClicked: now.actions.pasteLast()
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
                color: VornTokens.semantic.textSecondary
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8

        MenuBarRow {
            icon: "dictation"
            fallbackSymbol: "waveform"
            title: qsTr("Show Pellumar Bar at All Times")
            VornSwitch {
                label: qsTr("Show Pellumar Bar at All Times")
                checked: now.panel ? now.panel.showsAtAllTimes : false
                onToggled: now.actions.setShowsAtAllTimes(checked)
            }
        }
        MenuBarRow {
            icon: "history"
            fallbackSymbol: "doc.text"
            title: qsTr("Last Transcripts")
            Row {
                spacing: 6
                Repeater {
                    model: 3
                    AbstractButton {
                        required property int index
                        width: 30
                        height: 30
                        enabled: index < now.recentTranscripts.length
                        opacity: enabled ? 1 : 0.35
                        Accessible.name: now.copyLabels[index]
                        ToolTip.visible: hovered
                        ToolTip.text: now.copyLabels[index]
                        onClicked: {
                            now.actions.copyText(now.recentTranscripts[index])
                            now.copiedIndex = index
                            copiedReset.restart()
                        }
                        background: Rectangle { radius: 7; color: VornTokens.flat.buttonFill }
                        contentItem: Text {
                            text: qsTr("C%1").arg(index + 1)
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: now.copiedIndex === index ? VornTokens.semantic.success : VornTokens.semantic.textPrimary
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
        Timer {
            id: copiedReset
            interval: 1400
            onTriggered: now.copiedIndex = -1
        }
    }
}
