// A spoken edit of text selected in another application, as a dictation runs it on a real
// desktop: a Qt text edit in a process of its own with text selected, its selection read over the
// accessibility bus, the engine's words (scripted: a generated speech model writes no real words)
// taken through the quick refinement and the voice editor, and the result inserted over the
// selection by the desktop's own clipboard and keyboard, with the completion's notice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>

#include "dictation/support/DictationTestDoubles.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "flow/insertion/DesktopTextTarget.h"
#include "flow/insertion/DictationInsertion.h"
#include "flow/textmodel/TextModelRuntimeAssembly.h"
#include "insertion/desktop/support/DesktopWindows.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/accessibility/AtspiFocusedFieldReader.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"

namespace pellumar::app::testing {
namespace voiceeditdesktop {

// The text edit window (TextEditWindow.cpp) with `selected` as its whole text, selected.
class TextEditWindow {
 public:
  explicit TextEditWindow(const QString& selected) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
      while (process_.canReadLine()) {
        const QByteArray line = process_.readLine().trimmed();
        if (!line.startsWith("text")) continue;
        text_ = QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
        ++reports_;
      }
    });
    process_.start(QStringLiteral(PELLUMAR_TEXT_EDIT_WINDOW), {selected});
  }
  ~TextEditWindow() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }

  bool started() {
    return process_.waitForStarted(60'000) && pellumar::testing::waitUntil([this] { return text_.has_value(); }, 60'000);
  }
  qint64 processId() const { return process_.processId(); }
  QString text() const { return text_.value_or(QString()); }
  // How many changes of its text the window has told.
  int reports() const { return reports_; }

 private:
  QProcess process_;
  std::optional<QString> text_;
  int reports_ = 0;
};

// The runner under test, with what it answered kept: the test tells a cut-off answer from a late one.
class RecordingRunner final : public LocalTextModelRunner {
 public:
  explicit RecordingRunner(std::shared_ptr<const LocalTextModelRunner> runner) : runner_(std::move(runner)) {}
  LocalIntelligenceAvailability availability() const override { return runner_->availability(); }
  Expected<QString, LocalIntelligenceError> generate(const TextGenerationRequest& request,
                                                     std::stop_token stop) const override {
    auto answer = runner_->generate(request, std::move(stop));
    const std::lock_guard lock(mutex_);
    answers_.push_back(answer);
    return answer;
  }
  void prewarm() const override { runner_->prewarm(); }
  std::vector<Expected<QString, LocalIntelligenceError>> answers() const {
    const std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  std::shared_ptr<const LocalTextModelRunner> runner_;
  mutable std::mutex mutex_;
  mutable std::vector<Expected<QString, LocalIntelligenceError>> answers_;
};

struct VoiceEditDesktopRig {
  explicit VoiceEditDesktopRig(std::shared_ptr<const LocalTextModelRunner> runner) {
    if (runner) {
      models = std::make_shared<const DictationTextModels>(
          std::move(runner), std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.polish"),
                                                             std::make_shared<platform::BootTimeClock>()), DictationTextModels::FolderRunners{}, nullptr);
    }
    processing = std::make_unique<TranscriptProcessing>(defaults, nullptr, models);
    DictationInsertionHooks hooks;
    hooks.showNotice = [this](const QString& message) { notices.push_back(message); };
    hooks.showSuccess = [this] { ++successes; };
    hooks.isApplicationActive = [] { return false; };
    hooks.isRunningProcess = [this](qint64 pid) { return desktop.thisApplication().isRunning(pid); };
    hooks.releaseOverlayFocus = [] { return false; };
    hooks.secureInputAdvice = [] { return QString(); };
    // As the application's pipeline hands the completion the processing's notice.
    hooks.takeVoiceEditMessage = [this] {
      std::optional<QString> notice = processing->completionNotice();
      processing->clearCompletionNotice();
      return notice;
    };
    pellumar::testing::setInert(hooks.watchPastedSpelling, hooks.stopPastedSpellingWatcher, hooks.dictationDataChanged);
    insertion = std::make_unique<DictationInsertion>(
        DictationInsertion::Services{state, desktop.inserter(), desktop.windows(), history, defaults,
                                     TargetFocus::Clock::system(&context), QApplication::applicationPid()},
        hooks);
  }

  // What the edit-selection action captures of the window in front.
  std::optional<QString> captureSelection() {
    std::optional<QString> captured;
    desktop.captureSelection(*reader, [&](QString text) { captured = text; });
    if (!pellumar::testing::waitUntil([&] { return captured.has_value(); }, 8000)) return std::nullopt;
    return captured;
  }

  // One dictation begun with the edit-selection action over `selection`: the engine's words
  // refined, edited and inserted into the window the dictation began in.
  bool dictateEdit(const QString& engineWords, const QString& selection, qint64 target) {
    ActiveDictationBehavior behavior;
    behavior.languageProfile = LanguageProfile::english();
    behavior.formattingMode = TranscriptFormattingMode::clean;
    behavior.destination = DictationDestination::prose;
    behavior.selectedText = selection;
    behavior.forcesVoiceEdit = true;
    const TranscriptionResult heard(engineWords, engineWords, 0, false, QStringLiteral("parakeet-tdt-v3"), 0.3, {}, 0, {},
                                    {}, false, false, SubtitleTimingSource::word);
    // As the pipeline does it: the edit off the main thread, the text back on it.
    std::optional<ProcessedTranscription> final;
    processing->enhanceForModeInBackground(TranscriptProcessing::refined(heard, behavior), behavior, &context,
                                           [&](ProcessedTranscription edited) { final = std::move(edited); });
    if (!pellumar::testing::waitUntil([&] { return final.has_value(); }, 20'000)) return false;
    bool done = false;
    insertion->pasteTranscript(final->result.finalTranscript, std::nullopt, false, std::nullopt, target, behavior,
                               [&] { done = true; });
    return pellumar::testing::waitUntil([&] { return done; }, 20'000);
  }

  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  DesktopTextTarget desktop{DesktopTextTarget::forThisDesktop()};
  std::unique_ptr<platform::FocusedFieldReader> reader = platform::createAtspiFocusedFieldReader();
  TemporaryHistoryAccess history;
  QObject context;
  std::shared_ptr<const DictationTextModels> models;
  std::unique_ptr<TranscriptProcessing> processing;
  std::unique_ptr<DictationInsertion> insertion;
  std::unique_ptr<platform::TargetWindow> user = platform::makeTargetWindow();
  std::vector<QString> notices;
  int successes = 0;
};

// The window is in front and its selection is on the accessibility bus, as the user left it.
::testing::AssertionResult selectedInFront(VoiceEditDesktopRig& rig, TextEditWindow& window, const QString& selected) {
  if (!window.started()) return ::testing::AssertionFailure() << "the text edit window did not start";
  if (!bringToFront(*rig.user, window.processId())) return ::testing::AssertionFailure() << "it never came to the front";
  if (!pellumar::testing::waitUntil([&] { return rig.reader->read(std::nullopt).selectedText == selected; }, 30'000)) {
    return ::testing::AssertionFailure() << "the selection never reached the accessibility bus";
  }
  return ::testing::AssertionSuccess();
}

TEST(VoiceEditDesktop, TurnThisIntoBulletsReplacesTheSelectionWithThreeLines) {
  REQUIRE_WINDOW_MANAGER();
  const QString groceries = QStringLiteral("milk, eggs and bread");
  VoiceEditDesktopRig rig(nullptr);
  TextEditWindow notes(groceries);
  ASSERT_TRUE(selectedInFront(rig, notes, groceries));
  const auto selection = rig.captureSelection();
  ASSERT_EQ(selection, groceries);

  ASSERT_TRUE(rig.dictateEdit(QStringLiteral("turn this into bullets"), *selection, notes.processId()));
  const QString bullets = QStringLiteral("- Milk\n- Eggs\n- Bread");
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return notes.text() == bullets; }, 30'000)) << notes.text().toStdString();
  EXPECT_TRUE(rig.notices.empty()) << rig.notices.front().toStdString();
  EXPECT_EQ(rig.successes, 1);
}

// The generated text model never ends an answer: its 600 random characters reach the editor's
// token limit, the runner says the answer was cut off, so the edit is refused and the selection
// goes back over itself as it was.
TEST(VoiceEditDesktop, AShorterEditTheTextModelSpoilsLeavesTheSelectionAndSaysSo) {
  REQUIRE_WINDOW_MANAGER();
  QTemporaryDir folder;
  const auto model = pellumar::testing::writeTinyQwen3Model(folder.filePath(QStringLiteral("tiny-qwen3.gguf")));
  ASSERT_TRUE(model) << model.error().toStdString();
  // The application's runner over its text-model runtime; the generated file's folder is pinned by
  // no catalogue, so it loads unchecked.
  auto runner = std::make_shared<RecordingRunner>(TextModelRuntimeAssembly::installedModelRunner(
      [path = model.value()] { return std::optional<QString>(path); }, {}, [] { return MemoryMode::fastest; }, 2,
      std::make_shared<platform::BootTimeClock>(),
            std::make_shared<VerifiedModelCatalog::VerificationCache>()));

  const QString note = QStringLiteral(
      "Please ask Anna to send the 40 invoices to the Berlin office before Friday so that we can close the books this "
      "month without any rush.");
  VoiceEditDesktopRig rig(runner);
  TextEditWindow notes(note);
  ASSERT_TRUE(selectedInFront(rig, notes, note));
  const auto selection = rig.captureSelection();
  ASSERT_EQ(selection, note);

  const int reportsBefore = notes.reports();
  ASSERT_TRUE(rig.dictateEdit(QStringLiteral("make this shorter"), *selection, notes.processId()));
  ASSERT_EQ(runner->answers().size(), 1u);
  ASSERT_FALSE(runner->answers().front());
  EXPECT_EQ(runner->answers().front().error(), LocalIntelligenceError::cutOff()) << "answered in time, cut off";
  EXPECT_EQ(rig.notices, std::vector<QString>{QStringLiteral("Couldn't make that edit. Your selection is unchanged.")});
  EXPECT_EQ(rig.successes, 0);
  // The selection went back over itself: the window told a change, and its text is what it was.
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return notes.reports() > reportsBefore && notes.text() == note; }, 30'000))
      << notes.text().toStdString();
}

}  // namespace voiceeditdesktop
}  // namespace pellumar::app::testing
