import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Onboarding

// The first page: the model orbit at the size the frame chose (none at 0), the two-line title,
// the promise and the three facts (in a row when it fits, else stacked).
ColumnLayout {
    id: welcome

    property int orbitSize: 420
    property bool onScreen: true
    property string orbitLabel: ""
    property string orbitValue: ""
    // The height of everything but the orbit and its spacing, for the frame's fitting.
    readonly property real restHeight: words.implicitHeight + spacing + facts.implicitHeight

    spacing: 16

    OnboardingOrbitView {
        objectName: "orbit"
        visible: welcome.orbitSize > 0
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: welcome.orbitSize
        Layout.preferredHeight: welcome.orbitSize
        size: welcome.orbitSize
        reduceMotion: VornTokens.reduceMotion
        onScreen: welcome.onScreen
        accent: VornTokens.semantic.accent
        ringColor: VornTokens.semantic.borderStrong
        Accessible.role: Accessible.Graphic
        Accessible.name: welcome.orbitLabel
        Accessible.description: welcome.orbitValue
    }
    ColumnLayout {
        id: words
        Layout.fillWidth: true
        spacing: 12
        Text {
            Layout.fillWidth: true
            text: qsTr("Less Typing\nMore Thinking")
            horizontalAlignment: Text.AlignHCenter
            font.family: VornTokens.displayFamily
            font.pixelSize: 34
            font.bold: true
            font.letterSpacing: -0.35
            color: VornTokens.semantic.textPrimary
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: 520
            text: qsTr("Say what you mean and Pellumar writes it into any app, privately, on this computer.")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font: VornTokens.typography.body
            color: VornTokens.semantic.textSecondary
        }
    }
    Item {
        id: facts
        readonly property var items: [["network.slash", qsTr("No Account, No Cloud")],
                                      ["bolt.fill", qsTr("One Shortcut, Every App")],
                                      ["key.fill", qsTr("Encrypted History")]]
        readonly property bool fitsRow: inRow.implicitWidth <= welcome.width
        Layout.fillWidth: true
        implicitHeight: fitsRow ? inRow.implicitHeight : inColumn.implicitHeight
        Row {
            id: inRow
            visible: facts.fitsRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            Repeater { model: facts.items; WelcomeFact { required property var modelData; symbol: modelData[0]; title: modelData[1] } }
        }
        Column {
            id: inColumn
            visible: !facts.fitsRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Repeater {
                model: facts.items
                WelcomeFact { required property var modelData; anchors.horizontalCenter: parent.horizontalCenter; symbol: modelData[0]; title: modelData[1] }
            }
        }
    }
}
