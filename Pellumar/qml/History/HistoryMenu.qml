import QtQuick
import QtQuick.Controls
import Pellumar.Design

// A menu built from entries {kind: "command" | "submenu" | "separator", title, symbol,
// destructive, path, children}, nested to any depth. Picking a command closes every level and
// signals its path; the platform draws the highlight and handles the keys and dismissal.
Menu {
    id: menu

    property var entries: []
    property string symbol: ""
    signal picked(string path)

    topPadding: 4
    bottomPadding: 4
    leftPadding: 4
    rightPadding: 4
    overlap: 4
    // Kept inside the window, a nested menu flipping to the other side when it must.
    margins: 8
    delegate: HistoryMenuItem {}
    background: Rectangle {
        implicitWidth: 208
        radius: 10
        color: VornTokens.semantic.surfaceRaised
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }

    Component {
        id: commandEntry
        HistoryMenuItem {
            property string path: ""
            onTriggered: menu.picked(path)
        }
    }
    Component {
        id: separatorEntry
        MenuSeparator {
            topPadding: 4
            bottomPadding: 4
            contentItem: Rectangle { implicitHeight: 1; color: VornTokens.semantic.borderStrong }
        }
    }

    Component.onCompleted: {
        const nested = Qt.createComponent("HistoryMenu.qml");
        for (const entry of entries) {
            if (entry.kind === "separator") {
                menu.addItem(separatorEntry.createObject(null));
            } else if (entry.kind === "submenu") {
                const sub = nested.createObject(null, { title: entry.title, symbol: entry.symbol, entries: entry.children });
                sub.picked.connect(function(path) { menu.picked(path); });
                menu.addMenu(sub);
            } else {
                menu.addItem(commandEntry.createObject(null, { text: entry.title, symbol: entry.symbol,
                                                                destructive: entry.destructive, path: entry.path }));
            }
        }
    }
}
