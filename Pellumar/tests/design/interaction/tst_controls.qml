import QtQuick
import QtTest
import Pellumar.Design

Item {
    id: root
    width: 600
    height: 400

    function findByName(item, name) {
        if (item.objectName === name) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findByName(item.children[i], name)
            if (found) return found
        }
        return null
    }

    Component { id: searchComponent; VornSearchField { width: 300; placeholder: "Search" } }
    Component {
        id: pickerComponent
        VornMenuPicker { label: "Tone"; options: ["Neutral", "Friendly"]; selection: "Friendly"; minWidth: 140 }
    }
    Component { id: bannerComponent; VornBanner { width: 400; text: "Heads up"; actionTitle: "Retry" } }
    Component { id: alertComponent; VornSystemAlert { width: 400; title: "Alert"; description: "Something happened" } }
    Component { id: areaComponent; VornTextArea { width: 300; label: "Notes"; maxLength: 3 } }
    Component {
        id: backedComponent
        Item {
            width: 200
            height: 60
            FlatCardBackground {}
            Rectangle { objectName: "backedContent"; anchors.fill: parent; anchors.margins: 8; color: "red" }
        }
    }
    Component { id: tipButtonComponent; VornIconButton { x: 260; y: 200; systemImage: "square.on.square" } }
    // A menu opened from a control at the window's right edge, placed to start under it (as a
    // text menu is): it would reach past the edge.
    Component {
        id: edgeMenuComponent
        Item {
            x: root.width - 60
            y: 40
            width: 50
            height: 24
            property alias menu: edgeMenu
            VornMenu { id: edgeMenu; x: 0; entries: [{ title: "Import snippets…" }, { title: "Export snippets…" }] }
        }
    }

    // The tip on screen for `control`: the engine's shared one while it shows that control's text.
    function toolTipOf(control) { return control.VornToolTip.popup }

    TestCase {
        name: "DesignControls"
        when: windowShown

        function test_aMenuOpenedAtTheWindowsEdgeStaysInsideIt() {
            const owner = createTemporaryObject(edgeMenuComponent, root)
            owner.menu.open()
            tryVerify(function() { return owner.menu.opened })
            const left = owner.mapToItem(root, owner.menu.x, 0).x
            verify(left >= 8, "the menu starts " + left + " from the window's left")
            verify(left + owner.menu.width <= root.width - 8,
                   "the menu ends at " + (left + owner.menu.width) + " in a window of " + root.width)
            owner.menu.close()
        }

        function test_searchFieldClearButtonAppearsAndEmptiesTheText() {
            const search = createTemporaryObject(searchComponent, root)
            const clear = findByName(search, "clearSearch")
            verify(clear)
            compare(clear.visible, false)
            search.text = "a"
            compare(clear.visible, true)
            compare(clear.Accessible.name, "Clear search")
            // The layout places the button at its next polish.
            tryVerify(function() { return clear.width === 44 })
            mouseClick(clear)
            compare(search.text, "")
            compare(clear.visible, false)
        }

        // The rows of an open picker: the popup's buttons, made as the list opens.
        function openRows(picker) {
            mouseClick(picker)
            tryCompare(picker, "open", true)
            const rows = []
            const collect = function(item) {
                if (item.Accessible && item.Accessible.role === Accessible.MenuItem) rows.push(item)
                for (let i = 0; i < item.children.length; ++i) collect(item.children[i])
            }
            collect(picker.Window.contentItem)
            compare(rows.length, 2)
            // Laid out at the next polish.
            tryVerify(function() { return rows[1].height > 0 && rows[1].y > rows[0].y })
            return rows
        }

        function test_pickingTheSelectedOptionWritesItAgainAndCloses() {
            const picker = createTemporaryObject(pickerComponent, root)
            const writes = createTemporaryObject(signalSpyComponent, root, { target: picker, signalName: "selectionChanged" })
            const picks = createTemporaryObject(signalSpyComponent, root, { target: picker, signalName: "picked" })
            // The second row is the selected "Friendly".
            mouseClick(openRows(picker)[1])
            compare(picker.selection, "Friendly")
            compare(writes.count, 1)
            compare(picks.count, 1)
            compare(picks.signalArguments[0][0], "Friendly")
            tryCompare(picker, "open", false)
        }

        // The page stores a choice when the picker says it was picked: the row that closes the list
        // still says so.
        function test_pickingAnotherOptionSaysWhichAndCloses() {
            const picker = createTemporaryObject(pickerComponent, root)
            const picks = createTemporaryObject(signalSpyComponent, root, { target: picker, signalName: "picked" })
            mouseClick(openRows(picker)[0])
            compare(picks.count, 1)
            compare(picks.signalArguments[0][0], "Neutral")
            compare(picker.selection, "Neutral")
            tryCompare(picker, "open", false)
        }

        function test_aBannerWithATitleButNoActionShowsNoButton() {
            const banner = createTemporaryObject(bannerComponent, root)
            compare(banner.actionable, false)
            compare(findByName(banner, "bannerAction").visible, false)
            banner.action = function() {}
            compare(findByName(banner, "bannerAction").visible, true)
        }

        function test_theAlertsCloseCallsItsHandlerOnce() {
            const alert = createTemporaryObject(alertComponent, root)
            const dismissals = createTemporaryObject(signalSpyComponent, root, { target: alert, signalName: "dismissed" })
            const close = findByName(alert, "alertDismiss")
            compare(close.Accessible.name, "Dismiss")
            mouseClick(close)
            compare(dismissals.count, 1)
        }

        function test_aHoveredControlShowsTheDesignSystemsToolTipAndHidesItWhenLeft() {
            const button = createTemporaryObject(tipButtonComponent, root, { label: "Copy the transcript" })
            compare(toolTipOf(button), null)
            mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(function() { return toolTipOf(button) !== null && toolTipOf(button).visible }, 5000)
            const tip = toolTipOf(button)
            compare(tip.contentItem.text, "Copy the transcript")
            compare(tip.parent, button)
            // The tokens' raised surface and primary text, rounded: not the style's yellow box.
            verify(Qt.colorEqual(tip.background.color, VornTokens.semantic.surfaceRaised), String(tip.background.color))
            verify(Qt.colorEqual(tip.background.border.color, VornTokens.semantic.borderStrong))
            verify(Qt.colorEqual(tip.contentItem.color, VornTokens.semantic.textPrimary), String(tip.contentItem.color))
            verify(tip.background.radius > 0)
            compare(tip.contentItem.font.pixelSize, VornTokens.typography.caption.pixelSize)
            mouseMove(root, 5, 5)
            tryCompare(tip, "visible", false, 5000)
            compare(toolTipOf(button), null)
        }

        function test_controlsShareOneTipThatFollowsTheHoveredControl() {
            const first = createTemporaryObject(tipButtonComponent, root, { x: 60, label: "Copy" })
            const second = createTemporaryObject(tipButtonComponent, root, { x: 300, label: "Delete" })
            mouseMove(first, first.width / 2, first.height / 2)
            tryVerify(function() { return toolTipOf(first) !== null && toolTipOf(first).visible }, 5000)
            const shared = toolTipOf(first)
            mouseMove(second, second.width / 2, second.height / 2)
            tryVerify(function() { return toolTipOf(second) !== null && toolTipOf(second).visible }, 5000)
            verify(toolTipOf(second) === shared, "one tip for both")
            compare(shared.contentItem.text, "Delete")
            compare(shared.parent, second)
            compare(toolTipOf(first), null)
            // A control that goes while its tip shows takes the tip down with it.
            second.destroy()
            tryCompare(shared, "visible", false, 5000)
        }

        function test_aLongToolTipWrapsAtItsWidthAndIsNeverCut() {
            const longText = "Deletes every saved dictation and its Insights stats. Recordings waiting to be tried again stay."
            const button = createTemporaryObject(tipButtonComponent, root, { label: longText })
            mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(function() { return toolTipOf(button) !== null && toolTipOf(button).visible }, 5000)
            const tip = toolTipOf(button)
            verify(tip.width <= 280, "tip " + tip.width + " wide")
            tryVerify(function() { return tip.contentItem.lineCount > 1 })
            verify(!tip.contentItem.truncated)
            verify(tip.height >= tip.contentItem.contentHeight + tip.topPadding + tip.bottomPadding - 0.5)
        }

        function test_aCardBackgroundFillsUnderTheContentAndBordersOverIt() {
            const host = createTemporaryObject(backedComponent, root)
            const content = findByName(host, "backedContent")
            const border = findByName(host, "cardBorder")
            verify(content && border)
            const fill = host.children[0]
            verify(fill !== border && fill !== content)
            compare(border.parent, host)
            verify(fill.z < content.z, "the fill under the content")
            verify(border.z > content.z, "the border over it")
            compare(border.radius, 12)
            compare(fill.radius, 12)
            compare(border.width, host.width)
            compare(border.height, host.height)
            verify(Qt.colorEqual(fill.color, VornTokens.flat.groupFill))
            verify(Qt.colorEqual(border.border.color, VornTokens.increasedContrast ? VornTokens.semantic.borderStrong
                                                                                   : VornTokens.flat.groupBorder))
        }

        function test_theTextAreaCutsAnEditToItsLimitByCharacter() {
            const area = createTemporaryObject(areaComponent, root)
            const editor = findByName(area, "editor")
            editor.text = "ab\u{1F44B}\u{1F3FD}cd"
            compare(editor.text, "ab\u{1F44B}\u{1F3FD}")
            compare(findByName(area, "counter").text, "3/3")
        }
    }

    Component { id: signalSpyComponent; SignalSpy {} }
}
