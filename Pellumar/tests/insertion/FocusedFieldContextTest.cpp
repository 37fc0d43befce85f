#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <condition_variable>
#include <mutex>

#include "dictation/support/DictationControllerRig.h"
#include "flow/insertion/FocusedFieldContext.h"
#include "flow/insertion/FocusedFieldReadWait.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app::testing {
namespace {

// A target that answers its n-th field read only once the test lets the n-th answer go.
class HeldFieldReader final : public platform::FocusedFieldReader {
 public:
  pellumar::FocusedFieldSnapshot read(std::optional<qint64>) override {
    std::unique_lock lock(mutex_);
    const int call = ++calls_;
    changed_.wait(lock, [&] { return released_.contains(call); });
    pellumar::FocusedFieldSnapshot snapshot;
    snapshot.traits.role = QStringLiteral("AXTextArea");
    snapshot.traits.textBeforeCursor = QStringLiteral("Dear %1,").arg(call);
    snapshot.selectedText = QStringLiteral("selection %1").arg(call);
    ++answered_;
    changed_.notify_all();
    return snapshot;
  }
  platform::WindowContext readWindowContext(std::optional<qint64>, qsizetype, qsizetype) override { return {}; }

  void release(int call) {
    std::lock_guard lock(mutex_);
    released_.insert(call);
    changed_.notify_all();
  }
  int calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  int answered() {
    std::lock_guard lock(mutex_);
    return answered_;
  }
  ~HeldFieldReader() override {
    for (int call = 1; call <= 8; ++call) release(call);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<int> released_;
  int calls_ = 0;
  int answered_ = 0;
};

struct SlowTargetRig {
  HeldFieldReader reader;
  FocusedFieldContext context{reader, QDir::homePath(), nullptr};
  DictationControllerRig rig{true, &context};

  // Waits for the field at the end of a recording; answers whether the wait is over.
  std::shared_ptr<bool> waitForField() {
    auto over = std::make_shared<bool>(false);
    FocusedFieldReadWait::wait(*rig.controller, rig.clock, FocusedFieldReadWait::finishTimeoutSeconds,
                               [over] { *over = true; });
    return over;
  }
  // Lets the dictation's read reach the target, so that reads are numbered in dictation order.
  void startListening() {
    const int before = reader.calls();
    rig.startListening();
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return reader.calls() > before; }, 30'000));
  }
  void answer(int call) {
    const int before = reader.answered();
    reader.release(call);
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return reader.answered() > before; }, 30'000));
    // The answer is posted to this thread from a pool thread after the read returns, and nothing
    // marks that post: a short turn of the event loop lets it land. One later than that would make
    // a check that it changed nothing pass, never fail; what it should change is waited for.
    pellumar::testing::spinFor(20);
  }
};

TEST(FocusedFieldContextTest, ASlowTargetHoldsTheEndOfADictationForAtMostEightTenthsAndItsLateAnswerIsDropped) {
  SlowTargetRig slow;
  slow.rig.setHistoryEnabled(false);
  slow.startListening();
  const auto over = slow.waitForField();
  slow.rig.clock.advance(0.79);
  EXPECT_FALSE(*over);
  slow.rig.clock.advance(0.01);
  EXPECT_TRUE(*over);

  slow.answer(1);
  const auto& behavior = slow.rig.controller->activeDictationBehavior();
  EXPECT_EQ(behavior.selectedText, QString());
  EXPECT_EQ(behavior.textBeforeCursor, QString());
}

TEST(FocusedFieldContextTest, ALateReadResolvesOnlyItsOwnDictation) {
  SlowTargetRig slow;
  slow.rig.setHistoryEnabled(false);
  slow.startListening();
  const auto firstOver = slow.waitForField();
  slow.rig.clock.advance(0.8);
  ASSERT_TRUE(*firstOver);
  slow.rig.controller->cancelRecording(false);
  slow.rig.recorder.completeStop();

  const int generationBefore = slow.rig.controller->focusedFieldGeneration();
  slow.startListening();
  ASSERT_GT(slow.rig.controller->focusedFieldGeneration(), generationBefore) << "the second dictation never started";
  const auto secondRead = slow.rig.controller->focusedFieldReadCompletion();
  const auto secondOver = slow.waitForField();
  slow.answer(1);
  EXPECT_FALSE(secondRead->isResolved()) << "the first dictation's answer ended the second one's wait";
  EXPECT_FALSE(*secondOver);
  EXPECT_EQ(slow.rig.controller->activeDictationBehavior().selectedText, QString());

  slow.answer(2);
  // What it should change is waited for: the post that brings it may land after the short turn.
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return *secondOver; }, 30'000)) << "its own answer never ended the wait";
  EXPECT_EQ(slow.rig.controller->activeDictationBehavior().selectedText, QStringLiteral("selection 2"));
  EXPECT_EQ(slow.rig.controller->activeDictationBehavior().textBeforeCursor, QStringLiteral("Dear 2,"));
}

// A window is matched to the applications a snippet was kept for through their desktop entries,
// off the main thread; the answer comes on the main thread.
TEST(FocusedFieldContextTest, TheApplicationsOfAWindowAreMatchedByTheirDesktopEntries) {
  QTemporaryDir data;
  const QString folder = data.filePath(QStringLiteral("applications"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PELLUMAR_DESKTOP_ENTRY_FIXTURES "/foot-server.desktop"),
                          folder + QStringLiteral("/foot-server.desktop")));
  HeldFieldReader reader;
  FocusedFieldContext context{reader, QDir::homePath(), platform::makeDesktopApplications({data.path()}, platform::DesktopEntryReading::inBackgroundNow)};
  std::optional<QStringList> matched;
  QThread* answeredOn = nullptr;
  context.matchApplications(QStringLiteral("foot"), {QStringLiteral("XTerm"), QStringLiteral("foot-server")},
                            [&](QStringList answer) {
                              matched = answer;
                              answeredOn = QThread::currentThread();
                            });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return matched.has_value(); }, 30'000));
  EXPECT_EQ(*matched, QStringList{"foot-server"});
  EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());

  FocusedFieldContext without{reader, QDir::homePath(), nullptr};
  std::optional<QStringList> none;
  without.matchApplications(QStringLiteral("foot"), {QStringLiteral("foot-server")},
                            [&](QStringList answer) { none = answer; });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return none.has_value(); }, 30'000));
  EXPECT_EQ(*none, QStringList());
}

// What the window gives a dictation, by destination: names and tone always, the project's file
// names only where code is written, and at most 40 of those as recognition hints.
TEST(FocusedFieldContextTest, TheWindowContextIsBoundedAndScansAProjectOnlyForCode) {
  QTemporaryDir project;
  QDir root(project.path());
  root.mkpath(QStringLiteral("src"));
  QFile(root.filePath(QStringLiteral("package.json"))).open(QIODevice::WriteOnly);
  for (int i = 0; i < 3100; ++i) QFile(root.filePath(QStringLiteral("src/File%1.ts").arg(i))).open(QIODevice::WriteOnly);
  platform::WindowContext window;
  for (int i = 0; i < 40; ++i) window.texts << QStringLiteral("To: Person%1 Smith").arg(QChar(u'A' + i % 26)) + QString::number(i);
  window.documentUrl = QUrl::fromLocalFile(root.filePath(QStringLiteral("src/File1.ts")));

  struct Case {
    DictationDestination destination;
    bool scansProject;
  };
  for (const Case& row : {Case{DictationDestination::prose, false}, Case{DictationDestination::codeEditor, true},
                          Case{DictationDestination::terminal, true}, Case{DictationDestination::agentPrompt, true}}) {
    const DictationContext context = FocusedFieldContext::contextOf(window, row.destination, QStringLiteral("/nonexistent-home"));
    EXPECT_LE(context.names.size(), FocusedFieldContext::nameLimit);
    if (row.scansProject) {
      EXPECT_EQ(context.fileNames.size(), FocusedFieldContext::projectFileLimit);
      EXPECT_LE(context.recognizerHints().size(), DictationContext::mostHints);
      EXPECT_LE(context.recognizerHints().size() - context.names.size(), DictationContext::hintedFileNames);
    } else {
      EXPECT_TRUE(context.fileNames.isEmpty());
    }
  }
}

}  // namespace
}  // namespace pellumar::app::testing
