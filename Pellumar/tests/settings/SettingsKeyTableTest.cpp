/*
 * Holds the preference keys to one table of key text, store and constant. The first test scans the
 * product sources for key-like string literals and compares them with the table in both
 * directions, so a key is neither missing from the table nor spelled out twice. The second checks
 * each row's store against a separately written set of standard-store keys. The third feeds
 * readers absent, mistyped and out-of-range values from in-memory stores. Adding a key therefore
 * takes a constant, a row here and, for the standard store, an entry in that set.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "flow/filetranscription/FileTranscriptionNotifier.h"
#include "flow/state/AppState.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "screens/insightspage/InsightsScreen.h"
#include "screens/insights/InsightsViewModel.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/core/audio/MicrophoneSelection.h"
#include "pellumar/core/audio/SpeechInputMode.h"
#include "pellumar/core/catalog/ModelBenchmarkStore.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/dictation/DictationSoundPreferences.h"
#include "pellumar/core/dictation/LongDictationPreferences.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/hardware/MemoryMode.h"
#include "pellumar/core/identity/DictationURLPreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/language/LanguageRotationPreferences.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/settings/RemovedFeaturePreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/core/text/enhance/VornIntelligencePreferences.h"
#include "pellumar/core/text/refine/InstantRefinePreferences.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/core/text/tone/TranscriptTonePreferences.h"
#include "pellumar/core/updates/UpdatePreferences.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerConfiguration.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/settings/SettingsViewModel.h"
#include "screens/settingswindow/SettingsRootModel.h"
#include "screens/sharecard/ShareCardTheme.h"
#include "screens/traypanel/TrayPanelHistoryTab.h"

namespace pellumar::app {
namespace {

// The tests only ask whether a row is in the standard store; identity stands for everything else.
enum class Store { identity, standard };

// The settings the application keeps, each with the store it lives in and the one named constant
// the code reads and writes it through.
struct KeyRow {
  // The key is written out here independently of the constant, so a changed constant shows up as a
  // mismatch instead of changing both sides at once. It is read with fromLatin1, so it has to stay
  // plain ASCII.
  const char* key;
  Store store;
  QString constant;
};

const std::vector<KeyRow>& keyTable() {
  using storage::AudioHistoryPreferences;
  using storage::HistoryPreferences;
  // Changing a row's letter alone makes the store test fail, because standardKeys there has to
  // agree with it.
  const Store I = Store::identity;
  const Store S = Store::standard;
  // Built on the first call, once the tests are running. At namespace scope the rows could copy
  // QString constants from other source files before those were initialized.
  static const std::vector<KeyRow> rows{
      {"Pellumar.dictationHotKey", S, HotKeyPreferences::dictationKey},
      {"Pellumar.pasteLastHotKey", S, HotKeyPreferences::pasteLastKey},
      {"Pellumar.editSelectionHotKey", S, HotKeyPreferences::editSelectionKey},
      {"Pellumar.nextLanguageHotKey", S, HotKeyPreferences::nextLanguageKey},
      {"Pellumar.holdToDictate.enabled", S, HotKeyPreferences::holdToDictateEnabledKey},
      {"Pellumar.holdToDictate.key", S, HotKeyPreferences::holdToDictateKeyKey},
      {"Pellumar.mouseTrigger.enabled", S, HotKeyPreferences::mouseTriggerEnabledKey},
      {"Pellumar.mouseTrigger.button", S, HotKeyPreferences::mouseTriggerButtonKey},
      {"Pellumar.links.enabled", S, DictationURLPreferences::enabledKey},
      {"Pellumar.sounds.enabled", I, DictationSoundPreferences::enabledKey},
      {"Pellumar.sounds.set", I, DictationSoundPreferences::setKey},
      {"Pellumar.sounds.volume", I, DictationSoundPreferences::volumeKey},
      {"Pellumar.selectedMicrophoneUID", I, MicrophonePreferences::preferenceKey},
      {"Pellumar.quietSpeechEnabled", I, SpeechInputModes::preferenceKey},
      {"Pellumar.livePreviewEnabled", I, LiveDictationPreferences::previewKey},
      {"Pellumar.commitOnPauseEnabled", I, LiveDictationPreferences::commitOnPauseKey},
      {"Pellumar.nemotronStreamingPreviewEnabled", I, LiveDictationPreferences::nemotronStreamingKey},
      {"Pellumar.overlay.activeKind", I, OverlayPreferences::activeOverlayKey},
      {"Pellumar.overlay.reduceMotion", I, OverlayPreferences::reduceMotionKey},
      {"Pellumar.overlay.hudStyle", I, OverlayPreferences::hudStyleKey},
      {"Pellumar.overlay.hudPosition", I, OverlayPreferences::hudPositionKey},
      {"Pellumar.overlay.notchPeek", I, OverlayPreferences::notchPeekKey},
      {"Pellumar.overlay.dotStyle", I, OverlayPreferences::dotStyleKey},
      {"Pellumar.vornBar.showsAtAllTimes", I, VornBarPreferences::showsAtAllTimesKey},
      {"Pellumar.vornBar.defaultMigrated.v1", I, VornBarPreferences::defaultMigrationKey},
      {"Pellumar.vornBar.width", I, VornBarPreferences::widthKey},
      {"Pellumar.vornBar.height", I, VornBarPreferences::heightKey},
      {"Pellumar.showsStatusMessage", I, AppState::showsStatusMessageKey},
      {"Pellumar.insertion.reviewBeforeInsert", I, InsertionPreferences::reviewBeforeInsertKey},
      {"Pellumar.insertion.copyOnly", I, InsertionPreferences::copyOnlyKey},
      {"Pellumar.insertion.restoreClipboard", I, InsertionPreferences::restoreClipboardKey},
      {"Pellumar.insertion.appRules", I, InsertionPreferences::appRulesKey},
      {"Pellumar.languageProfile", I, QString(LanguagePreferences::preferenceKey)},
      {"Pellumar.languageRotation", I, QString(LanguageRotationPreferences::preferenceKey)},
      {"Pellumar.selectedEngineIDs", I, SelectedEnginePreferences::preferenceKey},
      {"Pellumar.selectedModelID", I, ModelSelectionPreferences::preferenceKey},
      {"Pellumar.memoryMode", I, QString(MemoryModePreferences::key)},
      {"Pellumar.modelBenchmarks.v1", I, ModelBenchmarkStore::preferenceKey},
      {"Pellumar.formatting.mode", I, TranscriptFormattingPreferences::preferenceKey},
      {"Pellumar.formatting.migrated", I, TranscriptFormattingPreferences::migratedKey},
      {"Pellumar.formatting.tone", I, TranscriptTonePreferences::preferenceKey},
      {"Pellumar.instantRefine.mode", I, InstantRefinePreferences::preferenceKey},
      {"Pellumar.vornIntelligence.mode", I, VornIntelligencePreferences::modeKey},
      {"Pellumar.vornPolishModelChoice", I, VornPolishPreferences::modelChoiceKey},
      {"Pellumar.vornPolishEnabled", I, VornPolishPreferences::preferenceKey},
      {"Pellumar.localVoiceCommandsEnabled", I, LocalVoiceCommandPreferences::preferenceKey},
      {"Pellumar.voiceSnippets", I, SnippetPreferences::preferenceKey},
      {"Pellumar.longDictation.enabled", I, LongDictationPreferences::enabledKey},
      {"Pellumar.permissions.accessibilityRequested", I, SettingsViewModel::accessibilityRequestedKey},
      {"Pellumar.onboarding.completed.v1", I, OnboardingPreferences::completionKey},
      {"pellumar.onboarding.step", S, OnboardingPreferences::stepKey},
      {"pellumar.onboarding.engine", S, OnboardingPreferences::intendedEngineKey},
      {"Pellumar.history.enabled", I, HistoryPreferences::enabledKey},
      {"Pellumar.history.madeChoice", I, HistoryPreferences::madeChoiceKey},
      {"Pellumar.history.hasEverEnabled", I, HistoryPreferences::hasEverEnabledKey},
      {"Pellumar.history.retainsFailedAudio", I, HistoryPreferences::retainsFailedAudioKey},
      {"Pellumar.history.retentionDays", I, HistoryPreferences::retentionDaysKey},
      {"Pellumar.history.vaultNeedsVacuum", I, HistoryPreferences::vaultNeedsVacuumKey},
      {"Pellumar.audioHistory.enabled", I, AudioHistoryPreferences::enabledKey},
      {"Pellumar.audioHistory.madeChoice", I, AudioHistoryPreferences::madeChoiceKey},
      {"Pellumar.audioHistory.maxSizeBytes", I, AudioHistoryPreferences::maxSizeBytesKey},
      {"Pellumar.audioHistory.maxAgeDays", I, AudioHistoryPreferences::maxAgeDaysKey},
      {"Pellumar.learning.appliesCorrectionRules", I, LocalLearningPreferences::appliesCorrectionRulesKey},
      {"Pellumar.learning.analyzesHistory", I, LocalLearningPreferences::analyzesHistoryKey},
      {"Pellumar.learning.repairsSoundAlikes", I, LocalLearningPreferences::repairsSoundAlikesKey},
      {"Pellumar.learning.checksWordsByEar", I, LocalLearningPreferences::checksWordsByEarKey},
      {"Pellumar.fileTranscription.engineID", I, FileTranscriptionPreferences::engineIDKey},
      {"Pellumar.fileTranscription.languageProfile", I, FileTranscriptionPreferences::languageKey},
      {"Pellumar.fileTranscription.formattingMode", I, FileTranscriptionPreferences::formattingModeKey},
      {"Pellumar.fileTranscription.outputFolderPath", I, FileTranscriptionPreferences::outputFolderKey},
      {"insights.chartStyle", S, TrayPanelHistoryTab::chartStyleKey},
      {"insights.metric", S, InsightsScreen::metricKey},
      {"insights.breakdown", S, InsightsScreen::breakdownKey},
      {"insights.range", S, InsightsViewModel::rangeKey},
      {"PellumarOpenSection", S, SettingsRootModel::openSectionKey},
      {"history.selectedTab", S, HistoryTabs::storageKey},
      {"Pellumar.updates.automatic", I, UpdatePreferences::automaticKey},
      {"Pellumar.updates.channel", I, UpdatePreferences::channelKey},
      {"Pellumar.updates.lastCheck", I, UpdatePreferences::lastCheckKey},
      {"share.cardTheme", S, shareCardThemeKey},
      {"share.chart", S, shareCardChartStyleKey},
      {"ParakeetCoreMLEngine.preparedFor", I, ParakeetRecognizerConfiguration::preparedKeyBase},
  };
  return rows;
}

// Keys of the list whose screens or services this build does not have: no code may read or
// write them until it names them in the table above.
const QStringList& keysOfUnbuiltParts() {
  // An entry here excuses nothing: if its literal turns up in the code the first test still fails,
  // and the entry only adds a hint to the message. While the list is empty that hint is never
  // printed.
  static const QStringList keys{};
  return keys;
}

// Texts that look like keys and are something else: notification names, the prefix of a test
// identity's suite, the keys the launch removes, engine identifiers, the autostart entry's name,
// the design system's QML module and the transcript-ready notices' category.
QStringList notKeys() {
  // These texts match the scan's pattern, so without this list the first test would report each
  // one it finds as a key without a row. How often they occur is not checked. Entries are compared
  // whole: "Pellumar.QA." excuses that exact literal and not longer ones that begin with it.
  QStringList texts{OverlayNotifications::didChangeName, OverlayNotifications::sizePreviewName,
                    QStringLiteral("Pellumar.QA."), QStringLiteral("Pellumar.agenticModeEnabled"),
                    QStringLiteral("Pellumar.agenticMode."), QStringLiteral("pellumar.tavrino.quenby.en.coreml"),
                    QStringLiteral("pellumar.desktop"), QStringLiteral("Pellumar.Design"),
                    FileTranscriptionNotifier::category};
  // Taken from the list of removed keys itself, so a key added there needs no second entry here.
  for (const auto& key : RemovedFeaturePreferences::commandAndWriteModeKeys) texts << QString(key);
  return texts;
}

QString sourceRoot() {
  // The fixture scripts lie in <root>/testing/data.
  return QDir(QStringLiteral(PELLUMAR_FIXTURE_SCRIPTS "/../..")).absolutePath();
}

// Every key-like string literal of the product code (tests left out), with its count.
QMap<QString, int> keyLiteralsInCode() {
  // Matches a complete quoted literal: a known first word, a dot, then letters, digits,
  // underscores or dots. "Pellumar.vornBar.width" matches, while a text with a space, a slash or a
  // hyphen does not. PellumarOpenSection has no dot and so needs its own alternative. A key with a
  // new first word stays invisible to the scan until that word is added here.
  static const QRegularExpression literal(
      QStringLiteral(R"re("((?:Pellumar|pellumar|insights|history|share|ParakeetCoreMLEngine)\.[A-Za-z0-9_.]+|PellumarOpenSection)")re"));
  // Sorted by key, so the unknown keys are reported in alphabetical order.
  QMap<QString, int> found;
  // Only these top-level directories are scanned. A new module has to be added, or its keys go
  // unnoticed; a directory that does not exist simply yields no files.
  for (const char* module : {"core", "storage", "runtime", "platform", "Pellumar", "cli", "parakeet-runtime", "speech-package"}) {
    QDirIterator files(sourceRoot() + QLatin1Char('/') + QLatin1String(module), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      // Tests may spell keys out again. This table does so itself, under Pellumar/tests, and
      // counting it would raise every row above the single occurrence the first test demands.
      if (path.contains(QStringLiteral("/tests/"))) continue;
      QFile file(path);
      // A file that cannot be opened is passed over here; any constants it defines then count as
      // zero, which the first test reports.
      if (!file.open(QIODevice::ReadOnly)) continue;
      // The scan works line by line, so a key is found only when its opening and closing quotes
      // are on the same line.
      for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Drops lines that are nothing but a comment. A key quoted in a comment behind code on the
        // same line still counts.
        if (line.trimmed().startsWith(QStringLiteral("//"))) continue;
        // One line may hold several keys, and each match counts. captured(1) is the text without
        // its quotes, and operator[] starts a new key at zero before the increment.
        auto matches = literal.globalMatch(line);
        while (matches.hasNext()) ++found[matches.next().captured(1)];
      }
    }
  }
  // A count of 1 is the constant's own definition; 2 or more means that the text is repeated
  // somewhere.
  return found;
}

TEST(SettingsKeyTableTest, EveryKeyHasOneNamedConstantAndEveryKeyInTheCodeIsInTheTable) {
  // Filled while the rows are checked, then used at the end to recognize the keys found in the
  // code.
  QSet<QString> tableKeys;
  for (const auto& row : keyTable()) {
    // Compares the text written in the row with the value the program really uses, so renaming a
    // key in its constant fails here. Such a rename would leave values saved under the old key
    // unread.
    EXPECT_EQ(row.constant, QString::fromLatin1(row.key));
    // Tested before the insert; afterwards the set would contain every row's key and the check
    // would always fail.
    EXPECT_FALSE(tableKeys.contains(QString::fromLatin1(row.key))) << row.key << " twice in the table";
    tableKeys.insert(QString::fromLatin1(row.key));
  }
  const QMap<QString, int> inCode = keyLiteralsInCode();
  // Stops the test when the scan found nothing, as with a wrong source root. Going on would print
  // a failure for every row and bury the real cause.
  ASSERT_FALSE(inCode.isEmpty()) << "no sources under " << sourceRoot().toStdString();
  for (const auto& row : keyTable()) {
    // value() gives 0 for a key that was not found, so this catches both a row whose literal is
    // gone and a second copy. If some reader wrote "Pellumar.vornBar.width" itself instead of
    // using widthKey, the count would be 2.
    EXPECT_EQ(inCode.value(QString::fromLatin1(row.key)), 1) << row.key << ": written once, as its constant";
  }
  const QStringList others = notKeys();
  // The opposite direction: from each literal in the code back to the table or the list of
  // exceptions.
  for (auto it = inCode.cbegin(); it != inCode.cend(); ++it) {
    if (tableKeys.contains(it.key()) || others.contains(it.key())) continue;
    // Does not end the test, so one run names every unknown key.
    ADD_FAILURE() << it.key().toStdString() << " is in the code but not in the key table"
                  << (keysOfUnbuiltParts().contains(it.key()) ? " (move it from the unbuilt list)" : "");
  }
}

// Under a test identity the two stores are apart: the triggers, the step and the engine of the
// first run, the links switch, the section request, the history tab, the chart styles, the
// insights range and the share card's theme in the standard store, everything else in the
// identity store.
TEST(SettingsKeyTableTest, TheTriggerAndFirstRunKeysAreTheStandardStoresAndTheRestTheIdentitys) {
  // Written out a second time on purpose of comparison: deriving it from keyTable() would make the
  // check below compare the table with itself.
  const QSet<QString> standardKeys{HotKeyPreferences::dictationKey,        HotKeyPreferences::pasteLastKey,
                                   HotKeyPreferences::editSelectionKey,    HotKeyPreferences::nextLanguageKey,
                                   HotKeyPreferences::holdToDictateEnabledKey, HotKeyPreferences::holdToDictateKeyKey,
                                   HotKeyPreferences::mouseTriggerEnabledKey, HotKeyPreferences::mouseTriggerButtonKey,
                                   DictationURLPreferences::enabledKey,
                                   OnboardingPreferences::stepKey,         OnboardingPreferences::intendedEngineKey,
                                   SettingsRootModel::openSectionKey,      HistoryTabs::storageKey,
                                   TrayPanelHistoryTab::chartStyleKey,       InsightsViewModel::rangeKey,
                                   InsightsScreen::metricKey,              InsightsScreen::breakdownKey,
                                   shareCardThemeKey,                      shareCardChartStyleKey};
  for (const auto& row : keyTable()) {
    // Compares two booleans, so it fails both for a row marked standard that is not in the set and
    // for a row in the set that is marked identity.
    EXPECT_EQ(row.store == Store::standard, standardKeys.contains(QString::fromLatin1(row.key))) << row.key;
  }
  // What the running readers do with a value in the wrong store: nothing.
  InMemorySettingsStore identity;
  // Two separate objects, so a value set in one cannot be seen through the other.
  InMemorySettingsStore standard;
  // 4 lies within the range of button numbers the reader accepts, so the 2 read below can only be
  // the fallback from the empty standard store, not a rejected 4.
  identity.setInteger(HotKeyPreferences::mouseTriggerButtonKey, 4);
  EXPECT_EQ(HotKeyPreferences::loadMouseTrigger(standard).buttonNumber, 2);
  standard.setString(HotKeyPreferences::holdToDictateKeyKey, QStringLiteral("leftShift"));
  // The counterpart: a value in the store that the reader is given is found and turned from text
  // into its enum value.
  EXPECT_EQ(HotKeyPreferences::loadHoldKey(standard), HoldKeyChoice::leftShift);
}

// Each reader's fallback and clamps for a missing key, a value of the wrong kind and values out
// of range.
TEST(SettingsKeyTableTest, ReadersApplyTheFallbacksAndClamps) {
  using storage::AudioHistoryPreferences;
  // One row of the table below. read wraps a reader so that results of different types all come
  // back as QVariant and can share one comparison. An empty stored leaves the key unset, which is
  // a different case from a value of the wrong kind.
  struct Case {
    const char* name;
    QString key;
    std::optional<QVariant> stored;  // nothing: absent
    std::function<QVariant(const SettingsStore&)> read;
    QVariant expected;
  };
  const auto volume = [](const SettingsStore& s) { return QVariant(DictationSoundPreferences::volume(s)); };
  // This reader is an object built over a store, and s is const here, so the entries are first
  // copied into a local store that it can work on.
  const auto maxSize = [](const SettingsStore& s) {
    InMemorySettingsStore copy;
    // The dereference relies on the key having just come from allKeys(), so an object exists for
    // it.
    for (const auto& key : s.allKeys()) copy.setObject(key, *s.object(key));
    return QVariant(AudioHistoryPreferences(copy).maxSizeBytes());
  };
  // Button numbers are not clamped to the nearest limit: 1 and 32 both give the fallback 2, while
  // 31 is kept.
  const auto button = [](const SettingsStore& s) { return QVariant(HotKeyPreferences::loadMouseTrigger(s).buttonNumber); };
  // Width ends at 112 and 268: 50 gives 112 and 500 gives 268. NaN has its own row because every
  // ordering comparison with it is false, so a plain clamp could let it through; the expected
  // result is 268.
  const auto width = [](const SettingsStore& s) { return QVariant(VornBarPreferences::size(s).width); };
  // 10 is raised to the lower limit of 26, while a text in place of a number gives the standard
  // 44.
  const auto height = [](const SettingsStore& s) { return QVariant(VornBarPreferences::size(s).height); };
  // Compares profiles by id, which also carries the output mode: hi in Latin script reads back as
  // "hi-latinScript".
  const auto language = [](const SettingsStore& s) { return QVariant(LanguagePreferences::load(s).id()); };
  // Goes back through toString, so a failure shows the style's name. The stored text is
  // case-sensitive: "floatingPanel" is kept, but "FloatingPanel" falls back to "notch".
  const auto style = [](const SettingsStore& s) { return QVariant(RecordingHUDStyles::toString(OverlayPreferences::loadHUDStyle(s))); };
  // An unknown word and a number both lead to "bottomMiddle"; the number 3 is not taken as an
  // index into the positions.
  const auto position = [](const SettingsStore& s) {
    return QVariant(RecordingHUDPositions::toString(OverlayPreferences::loadHUDPosition(s)));
  };
  // Asked of the profile itself, so the language rows do not depend on how the English id is
  // spelled.
  const QString english = LanguageProfile::english().id();
  // Builds the stored JSON as bytes: profile("hi", "latinScript") gives
  // {"inputLanguageCode":"hi","outputMode":"latinScript"}. The arguments are inserted without
  // escaping, so they must be plain words. With "spokenLanguage" the same hi is refused and
  // English is read, which shows that code and mode are judged together.
  const auto profile = [](const char* code, const char* mode) {
    return QVariant(QByteArray("{\"inputLanguageCode\":\"") + code + "\",\"outputMode\":\"" + mode + "\"}");
  };
  // A value of the wrong kind gives the same result as a missing one: 0.5 for the volume,
  // 2147483648 bytes for the size. Numbers out of range go to the nearest limit for volume and
  // size: 1.7 becomes 1.0, -0.2 becomes 0.0, 50 MiB becomes 100 MiB and 2 TiB becomes 1 TiB. The
  // sizes are cast to qint64 since 2147483648 is already one more than a 32-bit int can hold.
  const Case cases[] = {
      {"volume absent", DictationSoundPreferences::volumeKey, std::nullopt, volume, 0.5},
      {"volume 1.7", DictationSoundPreferences::volumeKey, QVariant(1.7), volume, 1.0},
      {"volume -0.2", DictationSoundPreferences::volumeKey, QVariant(-0.2), volume, 0.0},
      {"volume text", DictationSoundPreferences::volumeKey, QVariant(QStringLiteral("loud")), volume, 0.5},
      {"size absent", AudioHistoryPreferences::maxSizeBytesKey, std::nullopt, maxSize, qint64(2'147'483'648)},
      {"size 50 MiB", AudioHistoryPreferences::maxSizeBytesKey, QVariant(qint64(52'428'800)), maxSize, qint64(104'857'600)},
      {"size 2 TiB", AudioHistoryPreferences::maxSizeBytesKey, QVariant(qint64(2'199'023'255'552)), maxSize,
       qint64(1'099'511'627'776)},
      {"size text", AudioHistoryPreferences::maxSizeBytesKey, QVariant(QStringLiteral("x")), maxSize, qint64(2'147'483'648)},
      {"button absent", HotKeyPreferences::mouseTriggerButtonKey, std::nullopt, button, 2},
      {"button 1", HotKeyPreferences::mouseTriggerButtonKey, QVariant(1), button, 2},
      {"button 32", HotKeyPreferences::mouseTriggerButtonKey, QVariant(32), button, 2},
      {"button 31", HotKeyPreferences::mouseTriggerButtonKey, QVariant(31), button, 31},
      {"width 500", VornBarPreferences::widthKey, QVariant(500.0), width, 268.0},
      {"width NaN", VornBarPreferences::widthKey, QVariant(std::numeric_limits<double>::quiet_NaN()), width, 268.0},
      {"width 50", VornBarPreferences::widthKey, QVariant(50.0), width, 112.0},
      {"height 10", VornBarPreferences::heightKey, QVariant(10.0), height, 26.0},
      {"height text", VornBarPreferences::heightKey, QVariant(QStringLiteral("tall")), height, 44.0},
      {"language absent", QString(LanguagePreferences::preferenceKey), std::nullopt, language, english},
      {"language hi spoken", QString(LanguagePreferences::preferenceKey), profile("hi", "spokenLanguage"), language, english},
      {"language hi Latin", QString(LanguagePreferences::preferenceKey), profile("hi", "latinScript"), language,
       QStringLiteral("hi-latinScript")},
      {"language unknown", QString(LanguagePreferences::preferenceKey), profile("xx", "spokenLanguage"), language, english},
      {"language not JSON", QString(LanguagePreferences::preferenceKey), QVariant(QByteArray("{")), language, english},
      {"style other case", OverlayPreferences::hudStyleKey, QVariant(QStringLiteral("FloatingPanel")), style,
       QStringLiteral("notch")},
      {"style floating", OverlayPreferences::hudStyleKey, QVariant(QStringLiteral("floatingPanel")), style,
       QStringLiteral("floatingPanel")},
      {"position unknown", OverlayPreferences::hudPositionKey, QVariant(QStringLiteral("middle")), position,
       QStringLiteral("bottomMiddle")},
      {"position a number", OverlayPreferences::hudPositionKey, QVariant(3), position, QStringLiteral("bottomMiddle")},
  };
  for (const Case& c : cases) {
    // A new store for every case, so no value from an earlier row can hide a missing one.
    InMemorySettingsStore store;
    // Skipped only for the absent rows, where the reader has to meet a store without the key.
    if (c.stored) store.setObject(c.key, *c.stored);
    // The row's name is the only clue to which case failed, so it should stay unique; the loop
    // carries on with the remaining rows.
    EXPECT_EQ(c.read(store), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace pellumar::app
