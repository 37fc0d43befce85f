import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design
import Pellumar.Settings

// The test-dictation step: the instruction with the shortcut, the running test's status, its
// errors, the box the dictated text lands in (editable), and the summary of the choices made.
ColumnLayout {
    id: step

    required property QtObject model
    required property QtObject onboarding

    spacing: 20

    OnboardingHeading {
        icon: "mic.fill"
        artwork: "dictation"
        title: qsTr("Take it for a spin.")
        detail: step.model.testDetail
    }
    RowLayout {
        objectName: "testStatus"
        visible: step.model.testStatus !== "hidden"
        spacing: 12
        VornSymbol {
            visible: step.model.testStatus === "preparing" || step.model.testStatus === "processing"
            symbol: "progress.spinner"
            size: 14
            color: VornTokens.semantic.textSecondary
            RotationAnimator on rotation {
                running: parent.visible && !VornTokens.reduceMotion
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }
        Text {
            visible: step.model.testStatus === "preparing" || step.model.testStatus === "processing"
            text: step.model.testStatus === "preparing" ? qsTr("Preparing your speech engine…") : qsTr("Processing your speech…")
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }
        OnboardingMicrophoneLevel {
            visible: step.model.testStatus === "listening"
            value: step.model.microphoneLevel
            label: step.model.microphoneLabel
        }
        VornBadge {
            visible: step.model.testStatus === "complete"
            text: qsTr("Test complete")
            kind: "success"
            showsDot: true
        }
    }
    ErrorBanner {
        objectName: "testError"
        visible: step.onboarding.testError.length > 0
        message: step.onboarding.testError
    }
    ErrorBanner {
        objectName: "preparationError"
        visible: step.model.preparationError.length > 0
        message: step.model.preparationError
    }
    VornSecondaryButton {
        objectName: "retryPreparation"
        visible: step.model.preparationError.length > 0
        text: qsTr("Retry preparation")
        faceHeight: 32
        onClicked: step.model.retryPreparation()
    }
    Rectangle {
        objectName: "testBox"
        Layout.fillWidth: true
        Layout.minimumHeight: 160
        implicitHeight: Math.max(160, box.implicitHeight + 24)
        radius: 8
        color: VornTokens.insights.card
        border.width: 1
        border.color: VornTokens.semantic.borderStrong

        T.TextArea {
            id: box
            objectName: "testText"
            anchors.fill: parent
            anchors.margins: 12
            padding: 0
            background: null
            wrapMode: TextEdit.Wrap
            text: step.onboarding.testText
            onTextChanged: if (text !== step.onboarding.testText) step.onboarding.testText = text
            font: VornTokens.typography.body
            color: VornTokens.semantic.textPrimary
            selectionColor: VornTokens.semantic.accent
            Accessible.name: qsTr("Dictation test box")
        }
        Text {
            visible: box.text.length === 0
            x: 17
            y: 17
            text: qsTr("Your dictation lands here…")
            font: VornTokens.typography.body
            color: VornTokens.semantic.textTertiary
            Accessible.ignored: true
        }
    }
    GridLayout {
        objectName: "summaryTiles"
        Layout.fillWidth: true
        columns: Math.max(1, Math.min(4, Math.floor((width + columnSpacing) / (160 + columnSpacing))))
        columnSpacing: 12
        rowSpacing: 12
        LayoutRepeater {
            model: step.model.summaryTiles
            Rectangle {
                required property var modelData
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 160
                implicitHeight: tile.implicitHeight + 24
                radius: 8
                color: VornTokens.insights.card
                border.width: 1
                border.color: VornTokens.semantic.borderStrong
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.title + ": " + modelData.value + ", " + modelData.readyText
                ColumnLayout {
                    id: tile
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12
                    spacing: 8
                    RowLayout {
                        spacing: 5
                        VornSymbol { symbol: modelData.icon; size: 11; color: VornTokens.semantic.textSecondary }
                        Text {
                            text: modelData.title
                            font: VornTokens.typography.caption
                            color: VornTokens.semantic.textSecondary
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.value
                        maximumLineCount: 2
                        wrapMode: Text.WordWrap
                        elide: Text.ElideRight
                        font: VornTokens.typography.bodyStrong
                        color: VornTokens.semantic.textPrimary
                    }
                    RowLayout {
                        spacing: 5
                        readonly property color ink: modelData.ready ? VornTokens.semantic.success : VornTokens.semantic.warn
                        VornSymbol {
                            symbol: modelData.ready ? "checkmark.circle.fill" : "circle"
                            size: 11
                            color: parent.ink
                        }
                        Text {
                            text: modelData.readyText
                            font: VornTokens.typography.caption
                            color: parent.ink
                        }
                    }
                }
            }
        }
    }
}
