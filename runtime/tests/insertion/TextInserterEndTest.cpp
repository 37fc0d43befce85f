#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"

namespace pellumar {
namespace {

using testing::FakeAccessibleElement;

constexpr qint64 editorProcess = 4242;
// How long a held call waits to be let go before it gives up by itself: an end that waits for the
// call returns only then, so the test ends (and fails) instead of hanging.
constexpr auto heldBound = std::chrono::seconds(10);
constexpr int settleWaitMs = 30'000;

bool onTheMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// An application in front that does not answer: the call it is asked is held on the thread that
// asks it until the test lets it go (or the bound passes).
class HeldCall {
 public:
  // Let go, so that a thread still held (a failed run) does not outlive the test's case.
  ~HeldCall() {
    std::unique_lock lock(mutex_);
    released_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return held_ == 0 || returned_; });
  }
  // The first call asked is held; the application answers the rest.
  void hold() {
    std::unique_lock lock(mutex_);
    if (held_ > 0) return;
    held_ = 1;
    changed_.notify_all();
    changed_.wait_for(lock, heldBound, [this] { return released_; });
    returned_ = true;
    changed_.notify_all();
  }
  // Held now, neither let go nor given up.
  bool isHeld() {
    std::lock_guard lock(mutex_);
    return held_ > 0 && !returned_;
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool waitUntilReturned() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, heldBound, [this] { return returned_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  bool released_ = false;
  bool returned_ = false;
};

// Which of the bus's calls the application holds.
enum class Held { focusSearch, write };

// The focused field, its write held when the test says so; the rest is the fake field's.
class HeldElement final : public platform::AccessibleElement {
 public:
  HeldElement(std::shared_ptr<FakeAccessibleElement> field, HeldCall& call, Held held)
      : field_(std::move(field)), call_(call), held_(held) {}

  std::optional<QString> role() override { return field_->role(); }
  std::optional<QString> subrole() override { return field_->subrole(); }
  bool isWebContent() override { return field_->isWebContent(); }
  std::optional<qint64> processId() override { return field_->processId(); }
  std::optional<QString> value() override { return field_->value(); }
  std::optional<TextRange> selectedRange() override { return field_->selectedRange(); }
  platform::FieldWrite setSelectedRange(TextRange range) override {
    holdTheWrite();
    return field_->setSelectedRange(range);
  }
  platform::FieldWrite setSelectedText(const QString& text) override {
    holdTheWrite();
    return field_->setSelectedText(text);
  }

 private:
  void holdTheWrite() {
    if (held_ == Held::write && !onTheMainThread()) call_.hold();
  }
  std::shared_ptr<FakeAccessibleElement> field_;
  HeldCall& call_;
  Held held_;
};

// How the services ended, once their last owner let them go: on which thread, and what the
// clipboard and the keyboard had been given by then.
struct Ends {
  std::atomic<int> count = 0;
  std::atomic<bool> offTheMainThread = false;
  std::atomic<int> pasteboardWrites = -1;
  std::atomic<int> keyPostings = -1;

  void note() {
    if (!onTheMainThread()) offTheMainThread = true;
    ++count;
  }
  // Made here, so that its end is noted.
  template <typename Fake>
  std::shared_ptr<Fake> make() {
    return std::shared_ptr<Fake>(new Fake, [this](Fake* fake) {
      if constexpr (std::is_same_v<Fake, testing::FakePasteboard>) pasteboardWrites = fake->writes();
      if constexpr (std::is_same_v<Fake, testing::FakeKeyboardSynth>)
        keyPostings = static_cast<int>(fake->postings().size());
      delete fake;
      note();
    });
  }
};

class HeldAccessibility final : public platform::AccessibilityInsertion {
 public:
  HeldAccessibility(std::shared_ptr<platform::AccessibleElement> focused, HeldCall& call, Held held, Ends& ends)
      : focused_(std::move(focused)), call_(call), held_(held), ends_(ends) {}
  ~HeldAccessibility() override { ends_.note(); }
  bool isTrusted() override { return true; }
  std::shared_ptr<platform::AccessibleElement> focusedElement() override {
    if (held_ == Held::focusSearch && !onTheMainThread()) call_.hold();
    return focused_;
  }

 private:
  std::shared_ptr<platform::AccessibleElement> focused_;
  HeldCall& call_;
  Held held_;
  Ends& ends_;
};

// What the inserter is asked while the application in front holds the bus.
enum class Asked { insertion, secureInsertion, replacement };

struct HeldEndCase {
  const char* name;
  Asked asked;
  Held held;
};

// The inserter goes (at the quit, on the main thread) while its keys' thread is held inside a bus
// call: its end returns with the call still held, and once the call returns, the job touches
// nothing that went with the inserter or with the services' owner, who let them go meanwhile.
// The services end on the main thread, after the call.
TEST(TextInserterEnd, TheEndDoesNotWaitForABusCallInFlightAndTheJobOutlivesNothingItTouches) {
  const std::vector<HeldEndCase> cases = {
      {.name = "an insertion's search for the focused field", .asked = Asked::insertion, .held = Held::focusSearch},
      {.name = "an insertion's write through the bus (secure input)", .asked = Asked::secureInsertion,
       .held = Held::write},
      {.name = "a replacement's search for the focused field", .asked = Asked::replacement, .held = Held::focusSearch},
      {.name = "a replacement's write", .asked = Asked::replacement, .held = Held::write},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    HeldCall call;
    Ends ends;
    auto field = std::make_shared<FakeAccessibleElement>();
    field->pid = editorProcess;
    field->text = QStringLiteral("say helo world");
    field->selection = TextRange{8, 0};
    auto pasteboard = ends.make<testing::FakePasteboard>();
    auto keyboard = ends.make<testing::FakeKeyboardSynth>();
    keyboard->secureInput = row.asked == Asked::secureInsertion;
    auto windows = ends.make<testing::FakeTargetWindow>();
    windows->active = platform::TargetApplication{editorProcess, QStringLiteral("org.gnome.TextEditor"), std::nullopt};
    auto accessibility =
        std::make_shared<HeldAccessibility>(std::make_shared<HeldElement>(field, call, row.held), call, row.held, ends);
    platform::KeyboardLayout layout;
    testing::FakeCopiedTextReader copies{*pasteboard};
    auto inserter = std::make_unique<TextInserter>(
        TextInserterServices{pasteboard, keyboard, layout, accessibility, windows, copies});
    const platform::Pasteboard::Item usersCopy{{QStringLiteral("text/plain"), QByteArray("the user's copy")}};
    pasteboard->copyFromAnotherApplication({usersCopy});

    int answers = 0;
    std::optional<QFuture<TextInserter::InsertResult>> insertion;
    if (row.asked == Asked::replacement) {
      inserter->replaceTextBeforeCaret(QStringLiteral("helo"), QStringLiteral("hello"), [&answers](TextInserter::ReplaceResult) { ++answers; });
    } else {
      insertion = inserter->insert(QStringLiteral("dictated"), false, true, {});
    }
    // The secure insertion's write comes once the main thread has decided on the focused field.
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return call.isHeld(); }, settleWaitMs));
    const int writesAtTheEnd = pasteboard->writes();
    const int postingsAtTheEnd = static_cast<int>(keyboard->postings().size());

    inserter.reset();
    EXPECT_TRUE(call.isHeld()) << "the inserter's end waited for the call in flight";

    // The services' owner goes too, as the desktop's target does right after its inserter.
    pasteboard.reset();
    windows.reset();
    keyboard.reset();
    accessibility.reset();
    call.release();
    ASSERT_TRUE(call.waitUntilReturned());
    // Let go once the job has returned, on the main thread.
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return ends.count == 4; }, settleWaitMs));
    EXPECT_FALSE(ends.offTheMainThread);
    // Nothing reached the clipboard or the keyboard after the end, and no answer a caller.
    EXPECT_EQ(ends.pasteboardWrites, writesAtTheEnd);
    EXPECT_EQ(ends.keyPostings, postingsAtTheEnd);
    ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
    EXPECT_EQ(answers, 0);
    // An insertion that was never done is told so, not left waiting.
    if (insertion) {
      EXPECT_TRUE(insertion->isCanceled());
    }
  }
}

}  // namespace
}  // namespace pellumar
