import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The Permissions page: the microphone and Accessibility as two tiles side by side, sized from
// the row's width, each with where it stands and its one step; the header's button re-reads both.
Item {
    id: permissionsPage

    required property var section
    // The page's model; without one the page shows only its frame.
    property QtObject page: null
    readonly property color hue: VornTokens.insights.orange
    property real contentWidth: 800
    readonly property var metrics: page ? page.metrics(contentWidth) : ({ side: 210, glyphSize: 63 })

    objectName: "sectionPage-Permissions"

    VornScreen {
        icon: permissionsPage.section.drawnSymbol
        title: permissionsPage.section.name
        subtitle: qsTr("Two desktop permissions power dictation, all on this computer.")
        pageIcon: permissionsPage.section.pageIcon
        hue: permissionsPage.hue
        accessory: VornSecondaryButton {
            objectName: "refreshStatus"
            visible: permissionsPage.page !== null
            faceHeight: 32
            text: qsTr("Refresh Status")
            systemImage: "arrow.clockwise"
            Accessible.name: qsTr("Refresh Status")
            onClicked: permissionsPage.page.refresh()
        }

        Loader {
            Layout.fillWidth: true
            active: permissionsPage.page !== null
            sourceComponent: RowLayout {
                id: row
                spacing: 12
                onWidthChanged: permissionsPage.contentWidth = width
                Component.onCompleted: permissionsPage.contentWidth = width
                LayoutRepeater {
                    model: ["microphone", "accessibility"]
                    PermissionTile {
                        required property string modelData
                        objectName: modelData + "Tile"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        Layout.minimumHeight: permissionsPage.metrics.side
                        kind: modelData
                        status: modelData === "microphone" ? permissionsPage.page.settings.microphoneStatus
                                                           : permissionsPage.page.settings.accessibilityStatus
                        glyphSize: permissionsPage.metrics.glyphSize
                        help: status === "allowed" ? "" : permissionsPage.page.settings.howToAllow(modelData)
                        onActivated: permissionsPage.page.activate(modelData)
                    }
                }
            }
        }
    }
}
