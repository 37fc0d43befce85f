// The support report's lines for a settings store and the facts of a computer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "screens/aboutpage/DiagnosticReport.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/core/updates/UpdatePreferences.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

// The tests here copy these facts and change only what they are about. modelsFolder and
// tensorSummaries stay unset, so a report made from this value as it stands has ten lines, with no
// models line and no tensor lines.
DiagnosticReport::Facts debianLaptop() {
  DiagnosticReport::Facts facts;
  facts.version = QStringLiteral("0.1.0");
  facts.build = QStringLiteral("412");
  facts.distribution = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
  facts.kernelVersion = QStringLiteral("6.1.0-18-amd64");
  facts.productName = QStringLiteral("20XWCTO1WW");
  facts.processor = QStringLiteral("11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz");
  // This is exactly 16 × 2^30 bytes, which the report prints as "16 GB". The report's GB is
  // therefore the binary unit; dividing by 10^9 would give 17.
  facts.memoryBytes = 17'179'869'184;
  facts.interfaceLanguage = QStringLiteral("en");
  facts.microphone = PermissionStatus::allowed;
  facts.accessibilityAllowed = true;
  return facts;
}

TEST(DiagnosticReportTest, AFreshInstallationGivesExactlyTenLinesEndedByALineFeed) {
  InMemorySettingsStore store;
  QTemporaryDir home;
  auto facts = debianLaptop();
  // The path is named but the folder is never created. downloadedModels answers nullopt for a
  // missing folder, so the models line is left out altogether and the report stays at ten lines.
  facts.modelsFolder = home.filePath(QStringLiteral("Models"));
  const QString report = DiagnosticReport::make(facts, store);
  // The text is compared whole, so wording, order and line feeds are all fixed here. Only the
  // dictation language is read back from the same store, which keeps the expectation independent
  // of what an empty store gives as its default.
  EXPECT_EQ(report,
            QStringLiteral("Pellumar 0.1.0 (412)\n"
                           "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64\n"
                           "Machine: 20XWCTO1WW, 11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz, 16 GB\n"
                           "Interface language: en\n"
                           "Dictation language: ") +
                LanguagePreferences::load(store).inputLanguageCode +
                QStringLiteral("\n"
                               "Voice model: automatic\n"
                               "Formatting: clean\n"
                               "Microphone: allowed\n"
                               "Accessibility: allowed\n"
                               "Check for updates automatically: on\n"));
  // The last line ends with a line feed too, so the number of line feeds equals the number of
  // lines.
  EXPECT_EQ(report.count(u'\n'), 10);
}

TEST(DiagnosticReportTest, EachLineReadsItsSettingOrFact) {
  struct Case {
    const char* what;
    std::function<void(DiagnosticReport::Facts&, InMemorySettingsStore&)> change;
    const char* line;
  };
  // Each row changes one thing and names the text that must follow from it. The two memory rows
  // show that the size is rounded down: 24 × 2^30 is 25'769'803'776, so one byte less gives 23 and
  // not 24. A fact that is missing keeps its line and prints "?" in its place, or "unknown" for
  // the microphone.
  const std::vector<Case> rows{
      {"no build number", [](auto& f, auto&) { f.build.reset(); }, "Pellumar 0.1.0 (?)"},
      {"no version", [](auto& f, auto&) { f.version = QString(); }, "Pellumar ? (412)"},
      {"16 GiB exactly", [](auto& f, auto&) { f.memoryBytes = 17'179'869'184; }, ", 16 GB"},
      {"a byte short of 24 GiB", [](auto& f, auto&) { f.memoryBytes = 25'769'803'775; }, ", 23 GB"},
      {"no firmware names", [](auto& f, auto&) { f.productName.reset(); f.processor.reset(); }, "Machine: ?, ?, 16 GB"},
      {"no interface language", [](auto& f, auto&) { f.interfaceLanguage.reset(); }, "Interface language: ?"},
      {"a stored profile and its engine",
       [](auto&, auto& s) {
         // The expected text of this row runs across a line feed, so it also fixes that the voice
         // model line comes directly after the dictation language line.
         LanguagePreferences::save(LanguageProfile{QStringLiteral("auto")}, s);
         SelectedEnginePreferences::save(QStringLiteral("parakeet-tdt-v3"), LanguageProfile{QStringLiteral("auto")}, s);
       },
       "Dictation language: auto\nVoice model: parakeet-tdt-v3"},
      {"smart formatting", [](auto&, auto& s) { TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, s); },
       "Formatting: smart"},
      {"microphone never asked", [](auto& f, auto&) { f.microphone = PermissionStatus::notRequested; }, "Microphone: not asked yet"},
      {"microphone denied", [](auto& f, auto&) { f.microphone = PermissionStatus::denied; }, "Microphone: denied"},
      {"microphone restricted", [](auto& f, auto&) { f.microphone = PermissionStatus::restricted; }, "Microphone: restricted"},
      {"microphone not known", [](auto& f, auto&) { f.microphone.reset(); }, "Microphone: unknown"},
      {"no accessibility bus", [](auto& f, auto&) { f.accessibilityAllowed = false; }, "Accessibility: not allowed"},
      {"automatic checks off", [](auto&, auto& s) { UpdatePreferences::setAutomaticEnabled(false, s); },
       "Check for updates automatically: off\n"},
  };
  for (const Case& row : rows) {
    // A new store and new facts for each row keep one row's change out of the next; otherwise the
    // saved engine or formatting would still be there for the rows below it.
    InMemorySettingsStore store;
    auto facts = debianLaptop();
    row.change(facts, store);
    const QString report = DiagnosticReport::make(facts, store);
    EXPECT_TRUE(report.contains(QString::fromUtf8(row.line))) << row.what << "\n" << report.toStdString();
  }
}

TEST(DiagnosticReportTest, TheModelsLineListsTheFolderSortedWithoutHiddenEntries) {
  QTemporaryDir models;
  // The names are given out of order and mix kinds: the .bin name becomes a file and the others
  // become folders. Both kinds must be listed, sorted by name, while the entry with the leading
  // dot must not appear.
  for (const char* name : {"whisper-small", "ggml-base.en.bin", ".partial-download"}) {
    if (QString::fromLatin1(name).endsWith(QStringLiteral(".bin"))) {
      QFile file(models.filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    } else {
      ASSERT_TRUE(QDir(models.path()).mkdir(QString::fromLatin1(name)));
    }
  }
  InMemorySettingsStore store;
  auto facts = debianLaptop();
  facts.modelsFolder = models.path();
  const QStringList lines = DiagnosticReport::make(facts, store).split(u'\n');
  // Ten fixed lines and the models line make eleven line feeds, and splitting at eleven line feeds
  // gives twelve parts, the last one empty.
  ASSERT_EQ(lines.size(), 12) << "eleven lines and the empty rest after the last line feed";
  EXPECT_EQ(lines[10], QStringLiteral("Downloaded models: ggml-base.en.bin, whisper-small"));
  EXPECT_EQ(lines[11], QString());

  // An existing folder with nothing in it gives an empty list, while no folder at all, or one that
  // does not exist, gives nullopt. Code that calls downloadedModels has to keep the two answers
  // apart.
  QTemporaryDir empty;
  EXPECT_EQ(DiagnosticReport::downloadedModels(empty.path()), QStringList());
  EXPECT_EQ(DiagnosticReport::downloadedModels(std::nullopt), std::nullopt);
  EXPECT_EQ(DiagnosticReport::downloadedModels(empty.filePath(QStringLiteral("missing"))), std::nullopt);
}

// The Parakeet tensors observed in a decode follow the models line, one line each, and a report
// with none observed keeps its ten lines.
TEST(DiagnosticReportTest, TheTensorSummariesFollowTheModelsLine) {
  QTemporaryDir models;
  ASSERT_TRUE(QDir(models.path()).mkdir(QStringLiteral("whisper-small")));
  InMemorySettingsStore store;
  auto facts = debianLaptop();
  facts.modelsFolder = models.path();
  facts.tensorSummaries = {QStringLiteral("Parakeet tensor encoder: values: 4 not finite: 1 min: -1 max: 2 mean: 0.5"),
                           QStringLiteral("Parakeet tensor joint: values: 2 not finite: 0 min: 0 max: 0 mean: 0")};
  const QStringList lines = DiagnosticReport::make(facts, store).split(u'\n');
  // Ten fixed lines, the models line and two tensor lines make thirteen, and the empty rest after
  // the last line feed is the fourteenth part.
  ASSERT_EQ(lines.size(), 14) << qPrintable(lines.join(u'|'));
  EXPECT_EQ(lines[10], QStringLiteral("Downloaded models: whisper-small"));
  EXPECT_EQ(lines[11], facts.tensorSummaries[0]);
  EXPECT_EQ(lines[12], facts.tensorSummaries[1]);
  EXPECT_EQ(lines[13], QString());

  // Both have to go to get back to ten lines, because the models line and the tensor lines are
  // each added on their own.
  facts.modelsFolder.reset();
  facts.tensorSummaries.clear();
  EXPECT_EQ(DiagnosticReport::make(facts, store).count(u'\n'), 10);
}

TEST(DiagnosticReportTest, NoTextTheUserWroteIsInTheReport) {
  InMemorySettingsStore store;
  // The snippet is stored under the key that SnippetPreferences itself uses, so a report that
  // printed this setting would show the text. The output folder below is a second place where a
  // user's own words are stored.
  store.setObject(SnippetPreferences::preferenceKey, QByteArray("[{\"text\":\"my secret address\"}]"));
  store.setString(QStringLiteral("Pellumar.fileTranscription.outputFolderPath"), QStringLiteral("/home/private words"));
  const QString report = DiagnosticReport::make(debianLaptop(), store);
  EXPECT_FALSE(report.contains(QStringLiteral("secret")));
  EXPECT_FALSE(report.contains(QStringLiteral("private words")));
}

TEST(DiagnosticReportTest, ThisComputersFactsComeFromTheKernel) {
  // The facts start out default-constructed, so the texts checked below can only have been filled
  // in by addThisComputer.
  DiagnosticReport::Facts facts;
  DiagnosticReport::addThisComputer(facts);
  EXPECT_FALSE(facts.distribution.isEmpty());
  EXPECT_FALSE(facts.kernelVersion.isEmpty());
  // 1 << 28 bytes is 256 MiB, a low bound that tells a real reading from zero without depending on
  // the computer that runs the test.
  EXPECT_GT(facts.memoryBytes, quint64(1) << 28);
}

}  // namespace
}  // namespace pellumar::app
