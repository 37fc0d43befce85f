// The settings pages' cards whose heights follow their width, each built by an asynchronous
// Loader the least at a time with a frame drawn between, are laid out as the same card built at
// once. Qt 6.4's layouts can keep, for good, a height a layout within a layout measured before
// the width came: such a card stood with a height that was not its own, its list cut short.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <memory>

#include "DesignSystem.h"
#include "SteppedBuilding.h"
#include "VornTokens.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"

namespace pellumar::app::steppedcards {
namespace {

// A card of a page under a page's column, in a Loader that builds it at once or a little each
// frame; `card` is the card's own QML, over the fakes of its models below.
QByteArray scene(const char* card) {
  // The card's QML is pasted in as the inner Loader's sourceComponent, so it must be a single
  // object. It shares the document's scope and can name root, languages, commands and voicePage.
  // The languages fake places chips 8 apart: with a width of 100, two chips of 60 by 30 stand at
  // 0,0 and 0,38, because 68 + 60 is over 100, and the height returned is 68. Both Loaders take
  // asynchronous from root.stepped, which therefore has to be set before they start loading.
  return QByteArray(R"(
import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings
Item {
    id: root
    property bool stepped: false
    width: 491
    height: 900
    // Three languages, flowed left to right over as many lines as the width needs.
    QtObject {
        id: languages
        signal changed()
        property string subtitle: "The next-language shortcut steps through these, in this order."
        property var chips: [
            { id: "en", shortLabel: "EN", name: "English", needsModel: false, removable: false, current: true,
              removeAccessibleName: "Remove English" },
            { id: "de", shortLabel: "DE", name: "German", needsModel: false, removable: true, current: false,
              removeAccessibleName: "Remove German" },
            { id: "fr", shortLabel: "FR", name: "French", needsModel: true, removable: true, current: false,
              removeAccessibleName: "Remove French" }
        ]
        property var candidates: []
        property bool canAdd: false
        property string addHelp: "Every language your engines can dictate is in the list already; install another model for more."
        property string languageError: ""
        function flow(width, sizes) {
            let x = 0, y = 0, line = 0;
            const points = [];
            for (let i = 0; i < sizes.length; ++i) {
                const size = sizes[i] || { width: 0, height: 0 };
                if (x > 0 && x + size.width > width) { x = 0; y += line + 8; line = 0; }
                points.push({ x: x, y: y });
                x += size.width + 8;
                line = Math.max(line, size.height);
            }
            return { height: sizes.length > 0 ? y + line : 0, points: points };
        }
        function remove(id) {}
        function add(id) {}
    }
    // Two sections of commands whose phrases wrap beside what they type.
    QtObject {
        id: commands
        property string commandsSubtitle: "What you can say while dictating."
        property string commandsQuery: ""
        function setCommandsQuery(query) {}
        property var commandGroups: [
            { title: "PUNCTUATION", rows: [
                { phrases: "period, full stop, dot, point, end of sentence, stop here, close the sentence", output: ".", note: "" },
                { phrases: "comma, pause mark, little pause, separate these words with a comma", output: ",", note: "after a word" },
                { phrases: "question mark", output: "?", note: "" } ] },
            { title: "LINES", rows: [
                { phrases: "new line, next line, line break, start a new line below this one", output: "⏎", note: "one line down" },
                { phrases: "new paragraph, next paragraph, paragraph break, begin a fresh paragraph", output: "⏎⏎", note: "" } ] }
        ]
        property string noMatchText: ""
    }
    // The Dictionary tab's page and profile: words as chips, a status and an aid's note that
    // wrap, no replacement rules or suggestions yet.
    QtObject {
        id: voicePage
        signal wordCheckRemovalChanged()
        property QtObject profile: QtObject {
            property string errorMessage: ""
            property bool appliesCorrectionRules: true
            property string statusMessage: "Imported five words from a file, and left out two that were already in the Dictionary under another spelling."
            property bool repairsSoundAlikes: true
            property bool analyzesHistory: true
            property bool checksWordsByEar: false
            property real wordCheckDownload: 0
            property string wordCheckErrorMessage: ""
            function cancelWordCheckDownload() {}
            function downloadWordCheck() {}
        }
        property string dictionarySubtitle: "Words Pellumar listens for and spells your way, in every language or in one."
        property string replacementSubtitle: "What Pellumar heard and what it should write instead."
        property var scopeOptions: ["all"]
        function scopeTitle(option) { return "All languages" }
        property string newTerm: ""
        property string termScope: "all"
        property string addTermHint: ""
        property bool canAddTerm: false
        property var terms: ["Kubernetes", "Supabase", "Cloudflare", "Pellumar", "Tidewright"].map((word, i) => ({
            id: "t" + i, text: word, tooltip: word, unusable: false, badge: "", removeLabel: "Remove " + word }))
        property string wordCheckAction: "unavailable"
        property string wordCheckExplanation: "Listens to the audio again for the words of your Dictionary."
        property string wordCheckUnavailableNote: "No published file of the word check's model exists for this computer yet, so names are heard once, as they were spoken."
        property bool wordCheckRemovalAsked: false
        property string heardPhrase: ""
        property string replacementPhrase: ""
        property string correctionScope: "all"
        property string addRuleHint: ""
        property bool canAddRule: false
        property var rules: []
        // Suggestions on, none yet: the empty text and the copy watch's note wrap.
        property string suggestionsState: "empty"
        property var suggestionRows: []
        property string copyWatchNote: "When you copy text soon after a dictation, Pellumar compares it with what it wrote and suggests the spellings you changed."
        function importDictionary() {}
        function exportDictionary() {}
        function addTerm() {}
        function deleteTerm(id) {}
        function removeWordCheck() {}
        function confirmWordCheckRemoval() {}
        function cancelWordCheckRemoval() {}
        function addRule() {}
        function deleteRule(id) {}
        function deleteAllRules(finish) {}
        function dismiss(id) {}
        function accept(id) {}
    }
    readonly property var levelCards: [
        { mode: "off", selected: false, accessibleName: "Verbatim", sample: "um, meet at 930 on, on friday",
          verbatim: true, strong: false, icon: "text.quote", title: "Verbatim",
          tagline: "Exactly what you said, fillers and all, with nothing taken out or put in." },
        { mode: "clean", selected: true, accessibleName: "Clean", sample: "Meet at 9:30 on Friday.",
          verbatim: false, strong: false, icon: "sparkle", title: "Clean",
          tagline: "Punctuation and capitals, fillers and repeats taken out." },
        { mode: "smart", selected: false, accessibleName: "Polished", sample: "Let's meet at 9:30 on Friday.",
          verbatim: false, strong: true, icon: "wand.and.stars", title: "Polished",
          tagline: "Smoothed into written sentences by the formatting model, in the tone of the app you type in." }
    ]
    readonly property string note: "A note long enough to wrap over two lines or more at the width of a settings page, so that its height follows the width it is given, and a height measured at another width shows."
    // Parts as a page puts them straight into a card or a group, where they land in its column.
    component WrappedNote: Text {
        Layout.fillWidth: true
        text: root.note
        wrapMode: Text.Wrap
        font: VornTokens.typography.body
        color: VornTokens.semantic.textPrimary
    }
    // Placed over as many lines as its width needs, by a pass after its width changed, as the
    // languages card places its chips.
    component FlowedChips: Item {
        property real placedHeight: 0
        Layout.fillWidth: true
        implicitHeight: placedHeight
        onWidthChanged: Qt.callLater(() => placedHeight = Math.ceil(1200 / Math.max(1, width)) * 38 - 8)
    }
    component WrappedRow: VornRow {
        title: "A row"
        subtitle: root.note
        VornSwitch { label: "A row" }
    }
    // As on a page: the page's column built first, the card after it, each by a Loader.
    ColumnLayout {
        width: parent.width
        Loader {
            Layout.fillWidth: true
            asynchronous: root.stepped
            sourceComponent: ColumnLayout {
                spacing: 16
                Loader {
                    objectName: "card"
                    Layout.fillWidth: true
                    asynchronous: root.stepped
                    sourceComponent: )") +
         card + R"(
                }
            }
        }
    }
}
)";
}

// One case of the suite. The name becomes part of the test's name, so it must be unique and made
// of letters, digits or underscores. Both pointers refer to string literals, which live as long as
// the program.
struct Card {
  const char* name;
  const char* qml;
};
// GoogleTest finds this by argument-dependent lookup and prints the short name for a case, in
// place of its own rendering of the struct.
void PrintTo(const Card& card, std::ostream* out) { *out << card.name; }

// Depth first, the item itself before its children, and the first match wins. The item must not be
// null: its name is read at once.
QQuickItem* named(QQuickItem* item, const QString& name) {
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = named(child, name)) return found;
  return nullptr;
}

// Where each visible item of the card stands, and how large it is, by its path in the card.
using Geometry = std::map<QString, QRectF>;

// Records an item and then its children, each under a path made of its parent's path, its type and
// its place among siblings of that type. The second text straight under the card is
// "card/QQuickText[1]". Two builds of the same QML give the same paths, which is what lets their
// geometries be compared item by item.
void collect(QQuickItem* item, const QString& path, Geometry& geometry) {
  // A hidden item is left out together with all that is under it.
  if (!item->isVisible()) return;
  // The position is in the scene, so an item that moves shifts the entries of its descendants as
  // well, while the size is the item's own.
  geometry[path] = QRectF(item->mapToScene(QPointF(0, 0)), item->size());
  std::map<QString, int> taken;
  for (QQuickItem* child : item->childItems()) {
    // A type of the card's QML has another number in each engine.
    static const QRegularExpression generated(QStringLiteral("_QML[A-Z]*_[0-9]+"));
    // What is left is the name both builds share: "VornRow_QMLTYPE_12" becomes "VornRow". Types
    // that differ only in that ending fall together, and the count below keeps their paths apart.
    const QString step = QString::fromLatin1(child->metaObject()->className()).remove(generated);
    // Counted before the child's visibility is looked at, so a hidden child still takes its number
    // and the paths of its later siblings don't depend on whether it shows.
    const int place = taken[step]++;
    collect(child, path + u'/' + step + u'[' + QString::number(place) + u']', geometry);
  }
}

// Gives one line for each item of the first geometry that is missing from the second or has
// another rectangle there. The map is sorted by path, so a parent comes before its children, and
// the first line about a shifted group tends to name the outermost item concerned.
QStringList differences(const Geometry& atOnce, const Geometry& inSteps) {
  QStringList lines;
  for (const auto& [path, rect] : atOnce) {
    const auto other = inSteps.find(path);
    // The two cases read differently in the line: a missing item ends in "in steps not shown", a
    // changed one in its other size and position, such as "in steps 300x20 at 16,16".
    if (other == inSteps.end() || other->second != rect)
      lines << QStringLiteral("%1: at once %2x%3 at %4,%5, in steps %6")
                   .arg(path)
                   .arg(rect.width())
                   .arg(rect.height())
                   .arg(rect.x())
                   .arg(rect.y())
                   .arg(other == inSteps.end() ? QStringLiteral("not shown")
                                               : QStringLiteral("%1x%2 at %3,%4")
                                                     .arg(other->second.width())
                                                     .arg(other->second.height())
                                                     .arg(other->second.x())
                                                     .arg(other->second.y()));
  }
  return lines;
}

// Builds one card several times over in the same window and compares the outcomes. The window
// lasts for the whole test, while each build has its own engine and item tree and takes both down
// before the next begins.
class SteppedCardsLayoutTest : public ::testing::TestWithParam<Card> {
 protected:
  static void SetUpTestSuite() {
    // The tokens are static and get only the address of the fake, so it has to outlast each test
    // that reads them.
    static platform::FakeDisplayAccessibility accessibility;
    design::VornTokens::useDisplayAccessibility(&accessibility);
    design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());
  }

  // Asks for a frame and waits until it is on screen, or gives false after 30 seconds. An idle
  // window draws nothing by itself, hence the update. Qt Quick polishes its items before it draws,
  // so pending layout work has had its turn when this returns. The spy stands before the request
  // so that a quick frame is not missed.
  bool waitForDrawnFrame() {
    QSignalSpy drawn(&window_, &QQuickWindow::frameSwapped);
    window_.update();
    return drawn.wait(30'000);
  }
  // The object name belongs to the Loader, and the card is what its item property holds. Null
  // means either that the outer Loader hasn't made the column yet or that the inner one is still
  // building the card.
  QQuickItem* card(QQuickItem* root) {
    QQuickItem* loader = named(root, QStringLiteral("card"));
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
  }
  // The card built at once, or `perFrame` steps of its building at a time with a frame drawn
  // after each; its geometry once two frames in a row draw it the same.
  std::optional<Geometry> build(int perFrame) {
    // A new engine for each build, so no compiled type or half-finished building carries over from
    // one to the next. The declaration order matters on the way out: root is destroyed before the
    // component and the engine it came from.
    QQmlEngine engine;
    design::DesignSystem::addImportPath(engine);
    QQmlComponent component(&engine);
    component.setData(scene(GetParam().qml), QUrl(QStringLiteral("qrc:/stepped-cards-test.qml")));
    std::unique_ptr<QQuickItem> root;
    {
      // In place before anything is created, so the asynchronous Loaders give their work to it and
      // nothing is built between steps. It must go before the engine does, because its destructor
      // calls the engine; the block sees to that on the early returns too.
      SteppedBuilding building(&engine);
      // Creation is split in two so that stepped can be set in between. After beginCreate the
      // object exists, but its bindings are evaluated only in completeCreate; set any later,
      // stepped would find the Loaders already loading at once.
      QObject* made = component.beginCreate(engine.rootContext());
      if (!made) {
        ADD_FAILURE() << component.errorString().toStdString();
        return std::nullopt;
      }
      made->setProperty("stepped", perFrame > 0);
      root.reset(qobject_cast<QQuickItem*>(made));
      // This sets the visual parent only. The unique_ptr still owns the tree, and destroying it
      // takes the items out of the window again.
      root->setParentItem(window_.contentItem());
      component.completeCreate();
      // With perFrame at 0 the Loaders are synchronous, so completeCreate has built everything and
      // this loop has nothing to do. Otherwise it ends when nothing is left to incubate; the bound
      // turns a build that never finishes into a failure instead of a hang.
      for (int frame = 0; frame < 100'000 && building.incubatingObjectCount() > 0; ++frame) {
        // With perFrame at 3, three of the smallest steps run and then a frame is drawn, so
        // layouts measure the card as far as it has come. The count is checked again before each
        // step because the building can end partway through a frame's share.
        for (int step = 0; step < perFrame && building.incubatingObjectCount() > 0; ++step) building.step();
        if (!waitForDrawnFrame()) return std::nullopt;
      }
      // An empty queue alone is not enough: a card whose QML failed to load leaves nothing to
      // build and no item either.
      if (building.incubatingObjectCount() > 0 || !card(root.get())) {
        ADD_FAILURE() << "the card never finished building";
        return std::nullopt;
      }
    }
    // The first frame after building may not be the final one, as some heights are set by a later
    // pass once the width is known. The first round can only store its geometry, so at least two
    // frames are drawn before a result is returned.
    std::optional<Geometry> last;
    for (int frame = 0; frame < 1'000; ++frame) {
      if (!waitForDrawnFrame()) return std::nullopt;
      Geometry now;
      collect(card(root.get()), QStringLiteral("card"), now);
      if (last && *last == now) return now;
      last = std::move(now);
    }
    // A layout that still changes after 1,000 frames gives no geometry, and the caller reports it
    // as never having held still.
    return std::nullopt;
  }

  // Declared in the fixture, so it outlives the item trees that build() hangs into it.
  QQuickWindow window_;
};

TEST_P(SteppedCardsLayoutTest, BuiltTheLeastAtATimeItIsLaidOutAsBuiltAtOnce) {
  // The same size as the scene's root item, which build() puts at the window's origin.
  window_.resize(491, 900);
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  // The yardstick for all that follows: it is built with synchronous Loaders, so no layout sees
  // the card half made.
  const std::optional<Geometry> atOnce = build(0);
  ASSERT_TRUE(atOnce) << "the card built at once never held still";
  // Guards the comparison itself: a card that showed next to nothing would match another just as
  // empty, and the test would pass without having looked at a layout.
  EXPECT_GT(atOnce->size(), 10u) << "the card shows little of itself";
  // So many steps a frame that each frame stops at another place of the building.
  for (int perFrame = 1; perFrame <= 12; ++perFrame) {
    // Adds the number of steps to each failure within the loop, including those raised inside
    // build().
    SCOPED_TRACE(perFrame);
    const std::optional<Geometry> inSteps = build(perFrame);
    ASSERT_TRUE(inSteps) << "the card built in steps never held still";
    const QStringList moved = differences(*atOnce, *inSteps);
    // The message gives the full count but lists at most 20 items, since one wrong height can move
    // everything below it.
    EXPECT_TRUE(moved.isEmpty()) << moved.size() << " items of the card stand otherwise, built " << perFrame
                                 << " steps a frame:\n"
                                 << moved.mid(0, 20).join(u'\n').toStdString();
  }
}

// Each entry becomes a test of its own, named by the function at the end, as in ".../Languages". A
// new card needs its QML here and, if it reads a model the scene lacks, a fake with an id there.
// FlowedChips shows how far off an early measurement can be: at a width of 491 it needs 3 lines,
// as 1200 / 491 rounds up to 3, so 3 * 38 - 8 = 106 high, but at a width of 0 the same sum gives
// 1200 * 38 - 8 = 45592.
INSTANTIATE_TEST_SUITE_P(
    Cards, SteppedCardsLayoutTest,
    ::testing::Values(
        Card{"Languages", "LanguagesCard { model: languages }"},
        Card{"FormattingLevels",
             "FlatCard { title: \"Formatting level\"; showsSubtitle: false; FormattingLevelPicker { cards: root.levelCards } }"},
        // The shared card and groups themselves, over chips placed once their width came, a note
        // and a row that each wrap to two lines or more at the page's width. The plain group
        // stood its parts in no layout within a layout even before; it shows the parts alone
        // hold still.
        Card{"CardOfWrappedText", "FlatCard { title: \"Wrapped\"; subtitle: root.note; FlowedChips {} WrappedNote {} WrappedRow {} }"},
        Card{"UnpaddedCardOfWrappedText", "FlatCard { title: \"Wrapped\"; padding: 0; FlowedChips {} WrappedNote {} WrappedRow {} }"},
        Card{"PaddedGroupOfWrappedText", "VornPanel { padding: 16; FlowedChips {} WrappedNote {} WrappedRow {} }"},
        Card{"GroupOfWrappedText", "FlatGroup { FlowedChips {} WrappedNote {} WrappedRow {} }"},
        // Each command's phrases wrap beside what it types, in a section under a heading.
        Card{"SpokenCommands", "SpokenCommandsSheet { model: commands }"},
        // The status, the chips' rows and the aid's note follow the card's width.
        Card{"Dictionary", "DictionaryCard { page: voicePage }"},
        // The empty text wraps under the inputs.
        Card{"TextReplacement", "TextReplacementCard { page: voicePage }"},
        // The empty text and the copy watch's note wrap under the switch.
        Card{"Suggestions", "SuggestionsCard { page: voicePage }"}),
    [](const ::testing::TestParamInfo<Card>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::app::steppedcards
