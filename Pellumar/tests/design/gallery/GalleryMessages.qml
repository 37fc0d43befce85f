import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// Badges, banners, the system alert, status labels, progress bars and tool tips.
Item {
    implicitWidth: 720
    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 16

        GallerySection {
            title: "BADGES"
            VornBadge { text: "Neutral"; kind: "neutral" }
            VornBadge { text: "Ready"; kind: "success"; showsDot: true }
            VornBadge { text: "New"; kind: "accent"; systemImage: "checkmark" }
            VornBadge { text: "Failed"; kind: "danger"; showsDot: true; systemImage: "xmark" }
            VornBadge { text: "Slow"; kind: "warn" }
            VornBadge { text: "A badge text far too long for its room"; kind: "accent"; width: 150 }
        }

        VornBanner { kind: "info"; icon: "info.circle"; text: "An information banner without an action." }
        VornBanner { kind: "warn"; icon: "exclamationmark.triangle.fill"; text: "A warning with a title but no action shows no button."; actionTitle: "Retry" }
        VornBanner {
            kind: "danger"
            icon: "exclamationmark.triangle.fill"
            text: "The microphone is not available. A message of several lines wraps instead of pushing the button away from the trailing end of the banner."
            actionTitle: "Open Settings"
            action: function() {}
        }
        VornBanner { kind: "success"; icon: "checkmark"; text: "The model is ready."; actionTitle: "Done"; action: function() {} }

        VornSystemAlert {
            Layout.preferredWidth: 420
            title: "Microphone unavailable"
            description: "Another application is using the microphone, so Pellumar cannot record right now."
        }

        GallerySection {
            title: "STATUS LABELS AND PROGRESS"
            VornStatusLabel { text: "Listening"; pulses: true; tint: VornTokens.semantic.success }
            VornStatusLabel { text: "Transcribing FILE"; tint: VornTokens.semantic.accent }
        }
        VornProgressBar { value: 0.126; showsPercentage: true }
        VornProgressBar { value: 1.5; showsPercentage: true }
        VornProgressBar { value: -1; showsPercentage: true }
        VornProgressBar { value: 0.6 }

        // The tip the controls share, two held open for the picture: one short, one that wraps at its width.
        GallerySection {
            title: "TOOL TIPS"
            Item {
                implicitWidth: 200
                implicitHeight: 84
                VornIconButton {
                    objectName: "toolTipShort"
                    anchors.bottom: parent.bottom
                    systemImage: "square.on.square"
                    label: "Copy"
                    VornToolTipPopup { objectName: "shortTip"; text: "Copy"; delay: 0; visible: true }
                }
            }
            Item {
                implicitWidth: 320
                implicitHeight: 84
                VornSecondaryButton {
                    anchors.bottom: parent.bottom
                    text: "Clear All"
                    VornToolTipPopup {
                        objectName: "wrappedTip"
                        text: "Deletes every saved dictation and its Insights stats. Recordings waiting to be tried again stay."
                        delay: 0
                        visible: true
                    }
                }
            }
        }
    }
}
