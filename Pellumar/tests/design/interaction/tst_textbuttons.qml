import QtQuick
import QtTest
import Pellumar.Design

Item {
    id: root
    width: 600
    height: 400

    Component { id: primaryComponent; VornPrimaryButton { x: 100; y: 100; text: "Continue" } }
    Component { id: secondaryComponent; VornSecondaryButton { x: 100; y: 100; text: "Back" } }
    Component { id: flatComponent; FlatButton { x: 100; y: 100; text: "Check for Updates…" } }
    Component { id: spyComponent; SignalSpy { signalName: "clicked" } }

    TestCase {
        name: "TextButtons"
        when: windowShown

        function make(component, properties) {
            const button = createTemporaryObject(component, root, properties)
            const clicks = createTemporaryObject(spyComponent, root, { target: button })
            return { button: button, clicks: clicks }
        }

        function test_aButton32HighTakesClicksInA44HighBand_data() {
            return [
                { tag: "primary", component: primaryComponent },
                { tag: "secondary", component: secondaryComponent },
            ]
        }
        function test_aButton32HighTakesClicksInA44HighBand(data) {
            const made = make(data.component, { faceHeight: 32 })
            compare(made.button.height, 32)
            // 6 above and 6 below the face still hit; 7 do not.
            mouseClick(made.button, made.button.width / 2, -6 + 0.5)
            mouseClick(made.button, made.button.width / 2, 32 + 6 - 0.5)
            compare(made.clicks.count, 2)
            mouseClick(made.button, made.button.width / 2, -7.5)
            mouseClick(made.button, made.button.width / 2, 32 + 7.5)
            compare(made.clicks.count, 2)
        }

        function test_aButton44HighOrMoreGetsNoEnlargedHitArea() {
            const made = make(primaryComponent, { faceHeight: 48 })
            compare(made.button.height, 48)
            mouseClick(made.button, made.button.width / 2, -1.5)
            mouseClick(made.button, made.button.width / 2, 49.5)
            compare(made.clicks.count, 0)
            mouseClick(made.button, made.button.width / 2, 24)
            compare(made.clicks.count, 1)
        }

        function test_widthFollowsTheLabelAndTheMinimum() {
            const narrow = make(primaryComponent, { text: "OK", minWidth: 96 }).button
            compare(narrow.width, 96)
            const wide = make(primaryComponent, { text: "Download and prepare the model for this language" }).button
            verify(wide.width >= wide.contentItem.implicitWidth + 26)
            compare(wide.contentItem.lineCount, 1)
        }

        function test_aDisabledButtonDimsAndShowsNoFocusRing() {
            const button = make(primaryComponent, { enabled: false }).button
            compare(button.opacity, 0.45)
            compare(button.keycapKind, "solid")
            button.forceActiveFocus(Qt.TabFocusReason)
            const ring = button.background.children[button.background.children.length - 1]
            compare(ring.shown, false)
        }

        // The flat rows' button dims as the others do ("Check for Updates…" while a check runs),
        // and is drawn whole again once it can be used.
        function test_aDisabledFlatButtonDimsAndShowsNoFocusRing() {
            const button = make(flatComponent, { enabled: false }).button
            compare(button.opacity, 0.45)
            const ring = button.background.children[button.background.children.length - 1]
            button.forceActiveFocus(Qt.TabFocusReason)
            compare(ring.shown, false)
            button.enabled = true
            compare(button.opacity, 1)
        }
    }
}
