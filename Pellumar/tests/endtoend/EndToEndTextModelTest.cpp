// The local text model as a new user meets it, in a private desktop session: a fresh home, the
// first run's formatting step downloading the generated tiny Qwen3 model from a loopback model hub
// (the session's catalogue pins it in place of the published file), then a Polished dictation
// into another application's window and a spoken edit of a selected text there, each of which
// asks the model (the runtime logs every answer it gives). The model's weights are random, so its
// answers are no dictation: the guard keeps the rules' text and the edit leaves the selection.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <functional>
#include <map>

#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/testing/catalog/TestCatalogueReader.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"
#include "support/ApplicationRecords.h"
#include "support/DesktopSession.h"
#include "support/FirstRunWalk.h"
#include "support/RunningApplication.h"
#include "support/SessionChecks.h"
#include "support/SessionModel.h"
#include "support/SinkRecorder.h"
#include "support/TargetApplication.h"

namespace pellumar::endtoend {
// Named apart: the suite's files share one translation unit in a unity build.
namespace textmodelwalk {

using Choice = VornPolishModelChoice;

// The runtime's line for each answer it gives (counts and times, never the text).
const QRegularExpression modelAnswered(QStringLiteral("VornPolishAnswered \\d+ ms, prompt \\d+ tokens, answer \\d+ tokens"));

using Step = FirstRunStep;

bool press(const QString& keys) { return DesktopSession::pressKeys(keys).ok; }

// The built-in local text model's set as this run downloads it: the generated file in place of the
// published one, from the test repository.
PinnedModelSet textModelSet(const QString& generated, const QString& sha256) {
  PinnedModelSet set = *PinnedModelSets::formattingBundle(Choice::qwen3_1_7b);
  set.repository = LaunchModelCatalogue::testFormattingRepository(VornPolishModelChoices::toString(Choice::qwen3_1_7b));
  set.revision = LaunchModelCatalogue::testFormattingRevision;
  set.files.front().sha256 = sha256;
  set.files.front().sizeBytes = QFileInfo(generated).size();
  return set;
}

// The session's catalogue with the text model pinned beside the session's speech model.
bool pinTextModel(const LaunchModelCatalogue::TestFormattingFile& pin) {
  QFile in(DesktopSession::testCatalogue());
  if (!in.open(QIODevice::ReadOnly)) return false;
  QJsonObject catalogue = QJsonDocument::fromJson(in.readAll()).object();
  in.close();
  catalogue[QStringLiteral("formattingFiles")] = QJsonArray{LaunchModelCatalogue::testFormattingFileJson(pin)};
  QSaveFile out(DesktopSession::testCatalogue());
  return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(catalogue).toJson()) > 0 &&
         out.setPermissions(QFile::ReadOwner | QFile::WriteOwner) && out.commit();
}

// The speech model's path on the hub once its catalogue entry is pointed there.
QString speechModelPath() {
  QFile in(DesktopSession::testCatalogue());
  if (!in.open(QIODevice::ReadOnly)) return {};
  const QJsonObject model =
      QJsonDocument::fromJson(in.readAll()).object().value(QStringLiteral("models")).toArray().at(0).toObject();
  return QStringLiteral("/pellumar-tests/generated/resolve/%1/%2")
      .arg(model.value(QStringLiteral("sourceRevision")).toString(), model.value(QStringLiteral("filename")).toString());
}

QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A dictation started by `keys`, the session's sentence spoken once its start cue was heard, and
// the same keys again.
void dictateWith(const QString& keys, RunningApplication& app) {
  // The session's whole sentence, which a speech check hears as speech; the session's model writes
  // the instruction whatever it hears.
  const auto speech = DesktopSession::spokenSentence(sessionModelSentence, QStringLiteral("sentence"));
  ASSERT_TRUE(speech.has_value()) << "espeak-ng or sox could not make the sentence";
  {
    SinkRecorder sink;
    ASSERT_TRUE(sink.isRecording());
    ASSERT_TRUE(press(keys));
    ASSERT_TRUE(pollUntil(recording, 15'000)) << "no dictation started\n" << qPrintable(app.log());
    // The null sink's monitor delivers nothing until something plays: the cue says the recorder hears.
    EXPECT_TRUE(sink.stopOnceACueIsHeard()) << "the start cue did not reach the sink";
  }
  ASSERT_TRUE(DesktopSession::playIntoMicrophone(*speech).ok);
  ASSERT_TRUE(press(keys));
}

}  // namespace textmodelwalk

namespace {
using namespace textmodelwalk;

TEST(EndToEndTextModel, TheFirstRunDownloadsTheTextModelAndAPolishedDictationAndAVoiceEditAskIt) {
  REQUIRE_DESKTOP_SESSION();
  ASSERT_FALSE(qEnvironmentVariable("PELLUMAR_SESSION_MODEL_SENTENCE").isEmpty())
      << "needs the session model that writes a spoken instruction";

  // Both models are served by one loopback hub and neither is on this computer yet.
  const QString generated = QDir(DesktopSession::root()).filePath(QStringLiteral("generated-qwen3.gguf"));
  const auto written = pellumar::testing::writeTinyQwen3Model(generated);
  ASSERT_TRUE(written) << qPrintable(written.error());
  const auto sha256 = VerifiedModelCatalog::sha256Hex(generated);
  ASSERT_TRUE(sha256);
  const PinnedModelSet textModel = textModelSet(generated, *sha256);
  const QString speechModel = DesktopSession::generatedModel();
  // The paths the two downloads ask for, which do not depend on the hub's port.
  const QString textModelPath = textModel.fileAddress(textModel.files.front(), {QStringLiteral("127.0.0.1"), 0}).path();
  std::map<QString, QByteArray> files;
  files[textModelPath] = contentsOf(generated);
  files[speechModelPath()] = contentsOf(speechModel);
  pellumar::testing::LoopbackHttpsServer hub(files);
  ASSERT_TRUE(hub.isListening());
  ASSERT_TRUE(pointCatalogueAt(hub));
  ASSERT_TRUE(pinTextModel({VornPolishModelChoices::toString(Choice::qwen3_1_7b), *sha256, QFileInfo(generated).size()}));
  ASSERT_TRUE(QFile::remove(speechModel));
  const QString installedTextModel =
      QDir(textModel.folder(DesktopSession::modelsFolder())).filePath(textModel.files.front().name);
  ASSERT_FALSE(QFileInfo::exists(installedTextModel));

  RunningApplication app({}, {}, RunningApplication::Home::firstRun);
  const auto unfocused = focusFirstRunWindow();
  ASSERT_FALSE(unfocused) << qPrintable(unfocused.value_or(QString())) << "\n" << qPrintable(app.log());

  // Welcome, permissions, shortcuts, language: each Return moves the flow on once it is there.
  for (const Step next : {Step::permissions, Step::shortcut, Step::language, Step::model}) {
    ASSERT_TRUE(press(QStringLiteral("Return")));
    ASSERT_TRUE(firstRunReaches(next)) << "the flow did not move to step " << static_cast<int>(next) << "\n"
                               << qPrintable(app.log());
  }
  // The engine step: the first card's download button, reached from the heading.
  ASSERT_TRUE(press(QStringLiteral("Tab")) && press(QStringLiteral("Tab")) && press(QStringLiteral("space")));
  ASSERT_TRUE(app.waitForLine(firstRunEnginePrepared, 90'000).hasMatch()) << qPrintable(app.log());
  ASSERT_TRUE(press(QStringLiteral("Return")));
  ASSERT_TRUE(firstRunReaches(Step::formatting)) << qPrintable(app.log());

  // The formatting step: the rules, the two taggers (which offer no download here) and the local
  // text model, whose download button follows its card.
  for (int card = 0; card < 5; ++card) ASSERT_TRUE(press(QStringLiteral("Tab")));
  ASSERT_TRUE(press(QStringLiteral("space")));
  ASSERT_TRUE(pollUntil([&] { return QFileInfo(installedTextModel).size() == textModel.files.front().sizeBytes; }, 90'000))
      << "the text model was not downloaded\n" << qPrintable(hub.requestedPaths().join(u' ')) << "\n"
      << qPrintable(app.log());
  EXPECT_EQ(VerifiedModelCatalog::sha256Hex(installedTextModel).valueOr(QString()), *sha256);
  EXPECT_TRUE(hub.requestedPaths().contains(textModelPath)) << qPrintable(hub.requestedPaths().join(u' '));
  // The download chose the model for Polished formatting.
  auto identity = RuntimeIdentity::userDefaults(platform::ProcessSettings::shared());
  ASSERT_TRUE(pollUntil([&] { return VornPolishPreferences::loadChoice(*identity) == Choice::qwen3_1_7b; }, 10'000));
  // The choice and the formatting are two changes, which may reach the file in two writes.
  EXPECT_TRUE(pollUntil([&] { return TranscriptFormattingPreferences::load(*identity) == TranscriptFormattingMode::smart; }, 10'000))
      << "formatting " << static_cast<int>(TranscriptFormattingPreferences::load(*identity));
  ASSERT_TRUE(press(QStringLiteral("Return")));
  ASSERT_TRUE(firstRunReaches(Step::hud)) << qPrintable(app.log());
  ASSERT_TRUE(press(QStringLiteral("Return")));
  ASSERT_TRUE(firstRunReaches(Step::test)) << qPrintable(app.log());
  // "Start using Pellumar", once the test step has its engine ready.
  ASSERT_TRUE(pollUntil([&] { return app.log().count(firstRunEnginePrepared) >= 2; }, 60'000)) << qPrintable(app.log());
  ASSERT_TRUE(press(QStringLiteral("Return")));
  ASSERT_TRUE(pollUntil([&] { return identity->boolValue(OnboardingPreferences::completionKey).value_or(false); }, 10'000))
      << qPrintable(app.log());

  // A Polished dictation into another application's field, a list said without commas, whose
  // items the model is asked to mark out: its random answer is refused, so the rules' text is
  // typed there and kept.
  const qsizetype answersBefore = app.log().count(modelAnswered);
  {
    TargetApplication target;
    ASSERT_TRUE(target.waitUntilFocused(15'000));
    ASSERT_NO_FATAL_FAILURE(dictateWith(QStringLiteral("ctrl+alt+space"), app));
    const QString arrived = target.waitForText(60'000);
    EXPECT_TRUE(arrived.startsWith(QStringLiteral("Add milk eggs bread butter"))) << qPrintable(arrived) << "\n"
                                                                                 << qPrintable(app.log());
    ASSERT_TRUE(pollUntil([] { return !Records::isDictationMarked(); }, 10'000)) << "the marker stayed";
    EXPECT_GT(app.log().count(modelAnswered), answersBefore) << "the dictation did not reach the text model\n"
                                                             << qPrintable(app.log());
    const auto newest = Records::newestRecord();
    ASSERT_TRUE(newest && newest->has_value()) << "no history record";
    EXPECT_EQ((*newest)->finalTranscript, std::optional<QString>(arrived));
  }

  // A spoken edit of a selected text: the edit shortcut makes what was said an instruction, which
  // goes to the model with the selection; its random answer is refused, so the selection stays.
  const QString selection = QStringLiteral("We should meet at nine tomorrow in the big room on the second floor.");
  TargetApplication edited(selection);
  ASSERT_TRUE(edited.waitUntilFocused(15'000));
  const qsizetype answersBeforeEdit = app.log().count(modelAnswered);
  ASSERT_NO_FATAL_FAILURE(dictateWith(QStringLiteral("ctrl+alt+e"), app));
  ASSERT_TRUE(pollUntil([&] { return app.log().count(modelAnswered) > answersBeforeEdit; }, 60'000))
      << "the edit did not reach the text model\n" << qPrintable(app.log());
  ASSERT_TRUE(pollUntil([] { return !Records::isDictationMarked(); }, 30'000)) << "the marker stayed";
  EXPECT_TRUE(edited.text().isEmpty() || edited.text() == selection)
      << "the refused edit changed the selection: " << qPrintable(edited.text());
  EXPECT_TRUE(app.quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app.log());
}

}  // namespace
}  // namespace pellumar::endtoend
