// Pictures of the Personalisation page for a look by eye, all in one run: its Formatting tab, and
// on its Dictionary tab the empty profile, words and replacements, a delete-all held half way,
// a refused word's error line, the export's warning, the suggestions off, empty and with rows,
// and the word-check row not installed, downloading and installed. A test program, never
// installed; it fails on any QML warning or error and on a state that does not show.
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "../../settingswindow/window/InertWindowHooks.h"
#include "../../settings/InertSettingsCallbacks.h"
#include "DesignSystem.h"
#include "VornTokens.h"
#include "screens/formatting/FormattingPageModel.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "screens/settings/SettingsViewModel.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/ShotFolder.h"
#include "pellumar/core/wordcheck/WordCheckModel.h"
#include "voiceprofile/VoiceProfileFixtures.h"
#include "screens/voiceprofile/VoiceProfileScreen.h"
#include "pellumar/testing/InertHooks.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

using namespace pellumar;
using namespace pellumar::app;
using pellumar::app::testing::findItem;
using pellumar::app::testing::scrollTo;

bool visible(QQuickWindow* window, const QString& name) {
  QQuickItem* item = findItem(window->contentItem(), name);
  return item && item->isVisible();
}

QPoint centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  // A change shows: its motion runs its course on the pictures' clock.
  const auto settle = [&shots] { shots.letPass(120); };
  const auto save = [&shots](QQuickWindow* window, const QString& name) { return shots.save(window, name, 600); };
  const auto expect = [&shots](bool holds, const char* what) {
    if (!holds) shots.fail(QString::fromLatin1(what));
  };

  platform::FakeDisplayAccessibility accessibility;
  design::VornTokens::useDisplayAccessibility(&accessibility);
  design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());

  // The Formatting tab's model.
  auto standard = std::make_shared<InMemorySettingsStore>();
  SettingsViewModel::Services settingsServices;
  settingsServices.defaults = standard;
  settingsServices.standardStore = standard;
  SettingsViewModel settings(std::move(settingsServices), SettingsViewModel::Initial{}, settingstest::inertCallbacks());
  FormattingPageModel::Sources sources;
  sources.installedChoices = [] { return FormattingModelChoices::Installed{}; };
  sources.unsupportedReason = [](VornPolishModelChoice) { return QString(); };
  sources.textModelBytes = [] { return std::optional<qint64>(); };

  // The Dictionary tab's: a real store, and a word-check model served over loopback HTTPS.
  pellumar::app::testing::WordCheckRig rig;
  pellumar::app::testing::TemporaryHistoryAccess store;
  store.completeOpening();
  if (!store.vault) store.resolveVault([](auto) {});
  storage::DictationVault& vault = *store.vault;
  VoiceProfileViewModel profile(rig.services(store));
  VoiceProfileScreen::Services panels;
  pellumar::testing::setInert(panels.chooseImportFile, panels.chooseExportFile);
  VoiceProfileScreen page(profile, std::move(panels));
  bool downloadEnded = false;
  QObject::connect(&profile, &VoiceProfileViewModel::wordCheckDownloadEnded, [&] { downloadEnded = true; });

  SettingsNotifications notifications;
  SettingsWindowController controller(*standard, notifications, pellumar::app::windowtest::inertWindowHooks());
  controller.useFormattingPage(std::make_unique<FormattingPageModel>(*standard, settings, std::move(sources)));
  controller.root().setVoiceProfilePage(&page);
  controller.show(false);
  QQuickWindow* window = controller.window();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  notifications.postShowSettingsSection(QStringLiteral("Personalisation"));
  settle();

  expect(visible(window, QStringLiteral("formattingScreen")), "the page does not open on its Formatting tab");
  save(window, QStringLiteral("personal-formatting"));

  QQuickItem* personal = findItem(window->contentItem(), QStringLiteral("sectionPage-Personalisation"));
  if (!personal) return 2;
  personal->setProperty("selection", QStringLiteral("dictionary"));
  settle();
  expect(visible(window, QStringLiteral("voiceProfileScreen")), "the Dictionary tab shows no voice profile");
  expect(visible(window, QStringLiteral("dictionaryEmpty")), "an empty Dictionary shows no empty text");
  expect(visible(window, QStringLiteral("replacementsEmpty")), "no replacements shows no empty text");
  expect(visible(window, QStringLiteral("suggestionsEmpty")), "no suggestions shows no empty text");
  expect(!visible(window, QStringLiteral("wordCheckRow")), "the word check shows with sound-alike repair off");
  save(window, QStringLiteral("dictionary-empty"));
  scrollTo(window, QString());
  save(window, QStringLiteral("dictionary-empty-end"));

  // Words and replacements, from a Dictionary file, and one word typed in.
  QTemporaryDir files;
  const QString fixture = files.filePath(QStringLiteral("Team words.txt"));
  {
    QFile file(fixture);
    file.open(QIODevice::WriteOnly);
    file.write("# Pellumar Dictionary\nSiobhan\nGrafana\n[de] Kafka\n[hinglish] Chalo\nKubernetes control plane\n"
               "super base -> Supabase\n[de] post gress -> Postgres\n");
  }
  profile.importDictionary(fixture);
  expect(bool(vault.addCorrectionRule(QStringLiteral("cube control"), QStringLiteral("kubectl"), CorrectionLanguageScope::all,
                          QUuid::createUuid(), QDateTime::currentDateTime(), CorrectionRuleOrigin::learned)), "the store refused the picture's addCorrectionRule");
  profile.refresh();
  settle();
  scrollTo(window, QStringLiteral("dictionaryCard"));
  expect(visible(window, QStringLiteral("termChip-Siobhan")), "the imported words show no chips");
  expect(visible(window, QStringLiteral("dictionaryStatus")), "the import's result is not shown");
  save(window, QStringLiteral("dictionary-words"));
  // A chip, hovered: its tooltip says how often the word was used.
  if (QQuickItem* chip = findItem(window->contentItem(), QStringLiteral("termChip-Kafka"))) {
    QTest::mouseMove(window, centreOf(chip) - QPoint(int(chip->width() / 4), 0));
    // The tool tip opens after its delay on the wall clock, then comes in on the pictures' clock.
    if (!pellumar::app::testing::waitForToolTip(window)) shots.fail(QStringLiteral("the hovered chip shows no tool tip"));
    shots.save(window, QStringLiteral("dictionary-chip-tooltip"), 1000);
    QTest::mouseMove(window, QPoint(2, 2));
  } else {
    shots.fail(QStringLiteral("the chip to hover is not shown"));
  }
  // Add, disabled while the field is blank, hovered: its tooltip says why.
  if (QQuickItem* add = findItem(window->contentItem(), QStringLiteral("addTerm")); add && !add->isEnabled()) {
    QTest::mouseMove(window, centreOf(add));
    // The tool tip opens after its delay on the wall clock, then comes in on the pictures' clock.
    if (!pellumar::app::testing::waitForToolTip(window)) shots.fail(QStringLiteral("the hovered Add shows no tool tip"));
    shots.save(window, QStringLiteral("dictionary-add-disabled-tooltip"), 1000);
    QTest::mouseMove(window, QPoint(2, 2));
  } else {
    shots.fail(QStringLiteral("the disabled Add to hover is not shown"));
  }
  scrollTo(window, QStringLiteral("textReplacementCard"));
  expect(visible(window, QStringLiteral("replacementRules")), "the rules are not shown");
  save(window, QStringLiteral("dictionary-rules"));
  // The replacement's Add, disabled while its fields are blank, hovered: its tooltip says why.
  if (QQuickItem* add = findItem(window->contentItem(), QStringLiteral("addRule")); add && !add->isEnabled()) {
    QTest::mouseMove(window, centreOf(add));
    // The tool tip opens after its delay on the wall clock, then comes in on the pictures' clock.
    if (!pellumar::app::testing::waitForToolTip(window)) shots.fail(QStringLiteral("the hovered replacement Add shows no tool tip"));
    shots.save(window, QStringLiteral("dictionary-add-rule-disabled-tooltip"), 1000);
    QTest::mouseMove(window, QPoint(2, 2));
  } else {
    shots.fail(QStringLiteral("the disabled replacement Add to hover is not shown"));
  }

  // A word already in the Dictionary: the text stays, and the error shows under the replacements.
  page.setNewTerm(QStringLiteral("siobhan"));
  page.addTerm();
  page.setHeardPhrase(QStringLiteral(" next js"));
  page.setReplacementPhrase(QStringLiteral("Next.js"));
  settle();
  scrollTo(window, QStringLiteral("textReplacementCard"));
  expect(visible(window, QStringLiteral("voiceProfileError")), "a refused word shows no error line");
  save(window, QStringLiteral("dictionary-error"));

  // The delete-all button held for half its time.
  if (QQuickItem* hold = findItem(window->contentItem(), QStringLiteral("deleteAllRules"))) {
    const QPoint at = centreOf(hold);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    shots.save(window, QStringLiteral("dictionary-delete-all-held"), 550);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    settle();
    expect(!vault.correctionRules().value().isEmpty(), "a hold let go early deleted the rules");
  } else {
    shots.fail(QStringLiteral("no hold-to-delete button"));
  }

  // The warning before the export.
  page.exportDictionary();
  settle();
  expect(visible(window, QStringLiteral("alertConfirm")), "the export's warning is not shown");
  save(window, QStringLiteral("dictionary-export-warning"));
  page.cancelExport();
  settle();

  // Suggestions: rows, then off.
  expect(bool(vault.recordPastedCorrection(QStringLiteral("next js"), QStringLiteral("Next.js"))), "the store refused the picture's recordPastedCorrection");
  for (int i = 0; i < 3; ++i) {
    const QUuid id = QUuid::createUuid();
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'000'000 + 60 * i);
    expect(bool(vault.begin({id, at, QStringLiteral("en"), QStringLiteral("whisper-base"), std::nullopt, std::nullopt,
                 storage::DictationCategory::other, vault.recoveryAudioPath(id)})), "the store refused the picture's begin");
    expect(bool(vault.markTranscribing(id, 3)), "the store refused the picture's markTranscribing");
    const QString text = QStringLiteral("Ask Oisín about the Zendesk queue.");
    expect(bool(vault.storeTranscript(id, text, text, at.addSecs(3), 0, false, 1)), "the store refused the picture's storeTranscript");
  }
  profile.refresh();
  settle();
  scrollTo(window, QStringLiteral("suggestionsCard"));
  expect(visible(window, QStringLiteral("suggestionRows")), "the suggestions show no rows");
  expect(visible(window, QStringLiteral("copyWatchNote")), "the copy-watch note is missing");
  save(window, QStringLiteral("suggestions-rows"));
  profile.setAnalyzesHistory(false);
  settle();
  scrollTo(window, QStringLiteral("suggestionsCard"));
  expect(visible(window, QStringLiteral("suggestionsOff")), "suggestions off shows no off text");
  expect(!visible(window, QStringLiteral("copyWatchNote")), "the copy-watch note shows with suggestions off");
  save(window, QStringLiteral("suggestions-off"));
  profile.setAnalyzesHistory(true);

  // The word check: not installed, downloading, installed.
  profile.setRepairsSoundAlikes(true);
  settle();
  scrollTo(window, QStringLiteral("parakeetHearsRow"));
  expect(visible(window, QStringLiteral("downloadWordCheck")), "the word check offers no download");
  save(window, QStringLiteral("wordcheck-not-installed"));
  rig.slow(150);
  profile.downloadWordCheck();
  pellumar::testing::waitUntil([&] { return profile.wordCheckDownload().value_or(0) > 0.1; }, 30'000);
  scrollTo(window, QStringLiteral("parakeetHearsRow"));
  expect(visible(window, QStringLiteral("cancelWordCheck")), "a download shows no Cancel");
  expect(visible(window, QStringLiteral("wordCheckProgress")), "a download shows no progress");
  save(window, QStringLiteral("wordcheck-downloading"));
  rig.slow(0);
  pellumar::testing::waitUntil([&] { return downloadEnded; }, 60'000);
  settle();
  scrollTo(window, QStringLiteral("parakeetHearsRow"));
  expect(profile.wordCheckInstalled(), "the download did not install the model");
  expect(visible(window, QStringLiteral("removeWordCheck")), "an installed model shows no Remove");
  expect(visible(window, QStringLiteral("checksWordsByEarSwitch")), "an installed model shows no by-ear switch");
  save(window, QStringLiteral("wordcheck-installed"));

  // While no published file of the model exists: what the check needs, and no download.
  pellumar::app::testing::WordCheckRig unpublishedRig;
  auto unpublishedServices = unpublishedRig.services(store);
  unpublishedServices.wordCheckModel = WordCheckModel::verifiedModel();
  VoiceProfileViewModel unpublished(std::move(unpublishedServices));
  VoiceProfileScreen::Services unpublishedPanels;
  pellumar::testing::setInert(unpublishedPanels.chooseImportFile, unpublishedPanels.chooseExportFile);
  VoiceProfileScreen unpublishedPage(unpublished, std::move(unpublishedPanels));
  unpublished.setRepairsSoundAlikes(true);
  controller.root().setVoiceProfilePage(&unpublishedPage);
  settle();
  scrollTo(window, QStringLiteral("parakeetHearsRow"));
  expect(visible(window, QStringLiteral("wordCheckUnavailable")), "an unpublished model shows no note of what it needs");
  expect(!visible(window, QStringLiteral("downloadWordCheck")), "an unpublished model offers a download");
  save(window, QStringLiteral("wordcheck-unpublished"));
  controller.root().setVoiceProfilePage(&page);
  settle();

  // Suggestions on with nothing left to ask about.
  for (const DictionarySuggestion& suggestion : profile.suggestions()) expect(bool(vault.dismissSuggestion(suggestion)), "the store refused the picture's dismissSuggestion");
  profile.refresh();
  settle();
  scrollTo(window, QStringLiteral("suggestionsCard"));
  expect(visible(window, QStringLiteral("suggestionsEmpty")), "no suggestions shows no empty text");
  save(window, QStringLiteral("suggestions-empty"));

  // Back to Formatting and again to the Dictionary: the typed word is gone.
  personal->setProperty("selection", QStringLiteral("formatting"));
  settle();
  personal->setProperty("selection", QStringLiteral("dictionary"));
  settle();
  expect(page.newTerm().isEmpty(), "the typed word survived a switch of tabs");
  return shots.exitCode();
}
