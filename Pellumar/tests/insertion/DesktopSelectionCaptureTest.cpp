#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "flow/insertion/DesktopSelectionCapture.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/accessibility/FakeFocusedFieldReader.h"
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"

namespace pellumar::app {
namespace {

using Item = platform::Pasteboard::Item;

const Item usersCopy{{QStringLiteral("text/plain"), QByteArray("the user's copy")}};

// The capture over fakes: an editor in front, the user's own copy on the clipboard.
struct SelectionRig {
  SelectionRig() {
    pasteboard.copyFromAnotherApplication({usersCopy});
    windows.active = platform::TargetApplication{4242, QStringLiteral("org.gnome.TextEditor"), std::nullopt};
    capture = std::make_unique<DesktopSelectionCapture>(
        DesktopSelectionCapture::Services{fields, pasteboard, copies, keyboard, layout, windows});
  }
  // The application in front answers the copy key by copying `text` (on its own time, as the
  // clipboard's owner changes on the main loop).
  void copiesOnTheCopyKey(const QString& text) {
    keyboard.onPost = [this, text](const std::vector<platform::SyntheticKeyEvent>&) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [this, text] { pasteboard.copyFromAnotherApplication({Item{{QStringLiteral("text/plain"), text.toUtf8()}}}); },
          Qt::QueuedConnection);
    };
  }
  std::optional<QString> captured() {
    std::optional<QString> selection;
    capture->capture([&](QString text) { selection = text; });
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return selection.has_value(); }, 30'000)) << "no answer";
    return selection;
  }

  platform::FakeFocusedFieldReader fields;
  pellumar::testing::FakePasteboard pasteboard;
  pellumar::testing::FakeCopiedTextReader copies{pasteboard};
  pellumar::testing::FakeKeyboardSynth keyboard;
  platform::KeyboardLayout layout;
  pellumar::testing::FakeTargetWindow windows;
  std::unique_ptr<DesktopSelectionCapture> capture;
};

struct CaptureCase {
  const char* name;
  QString fieldSelection = QString();
  std::optional<QString> copied = std::nullopt;
  QString front = QStringLiteral("org.gnome.TextEditor");
  bool keyboardAvailable = true;
  QString expected = QString();
  std::vector<quint16> keysDown = {};
  bool frontKnown = true;
};

// Where the selection comes from, which keys copy it, and that the user's copy is there after.
TEST(DesktopSelectionCaptureTest, ReadsTheFieldOrCopiesWithTheUsersCopyPutBack) {
  const std::vector<CaptureCase> cases = {
      {.name = "the field tells its selection", .fieldSelection = QStringLiteral("the words"),
       .expected = QStringLiteral("the words")},
      {.name = "copied with Control-C", .copied = QStringLiteral("copied words"),
       .expected = QStringLiteral("copied words"), .keysDown = {59, 8}},
      {.name = "a terminal copies with Control-Shift-C", .copied = QStringLiteral("ls -la"),
       .front = QStringLiteral("Gnome-terminal"), .expected = QStringLiteral("ls -la"), .keysDown = {59, 56, 8}},
      {.name = "nothing selected anywhere", .keysDown = {59, 8}},
      {.name = "no synthetic keyboard", .copied = QStringLiteral("never"), .keyboardAvailable = false},
      // A desktop that does not say which window is in front (Wayland outside sway): it may be a
      // terminal, where Control-C would stop its program.
      {.name = "an unknown window in front", .copied = QStringLiteral("never"), .frontKnown = false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SelectionRig rig;
    FocusedFieldSnapshot field;
    field.selectedText = row.fieldSelection;
    rig.fields.setSnapshot(field);
    rig.windows.active->applicationId = row.front;
    if (!row.frontKnown) rig.windows.active.reset();
    rig.keyboard.available = row.keyboardAvailable;
    if (row.copied) rig.copiesOnTheCopyKey(*row.copied);

    EXPECT_EQ(rig.captured(), row.expected);
    EXPECT_EQ(rig.keyboard.keysDown(), row.keysDown);
    for (const auto& posting : rig.keyboard.postings()) {
      EXPECT_FALSE(posting.events.back().down) << "every key pressed is released";
    }
    EXPECT_EQ(rig.pasteboard.items(), std::vector<Item>{usersCopy});
    EXPECT_EQ(rig.fields.readRequests(), QList<std::optional<qint64>>{std::nullopt}) << "the field in front";
  }
}

// A capture that waits for the copy when the application ends it: it answers nobody and takes
// nothing of the user's clipboard with it.
TEST(DesktopSelectionCaptureTest, EndingWhileACopyIsAwaitedAnswersNobody) {
  SelectionRig rig;
  bool answered = false;
  rig.capture->capture([&](QString) { answered = true; });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !rig.keyboard.postings().empty(); }, 30'000));
  rig.capture.reset();
  // The end joins the capture's thread: whatever it still sent this thread is queued by now.
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_FALSE(answered);
  EXPECT_EQ(rig.pasteboard.items(), std::vector<Item>{usersCopy});
}

// The copies are read through the reader, off the main thread: while the user's copy is read, the
// main thread goes on and no copy key is sent; the copy key's copy is read once, whole, and the
// user's copy comes back after.
TEST(DesktopSelectionCaptureTest, TheCopiesAreReadThroughTheReaderWhileTheMainThreadGoesOn) {
  SelectionRig rig;
  rig.copies.holdWholeReads();
  rig.copiesOnTheCopyKey(QStringLiteral("copied words"));
  std::optional<QString> selection;
  rig.capture->capture([&](QString text) { selection = text; });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return rig.copies.heldWholeReads() == 1; }, 30'000));
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore()) << "the main thread is free";
  EXPECT_TRUE(rig.keyboard.postings().empty()) << "the copy key waits until the user's copy is kept";
  rig.copies.answerOldestWhole();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return rig.copies.heldWholeReads() == 1; }, 30'000))
      << "the copy the copy key made";
  EXPECT_EQ(rig.keyboard.keysDown(), (std::vector<quint16>{59, 8}));
  rig.copies.answerOldestWhole();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return selection.has_value(); }, 30'000));
  EXPECT_EQ(selection, QStringLiteral("copied words"));
  EXPECT_EQ(rig.copies.wholeReads(), 2) << "one read of each copy, whatever types are asked of it";
  EXPECT_EQ(rig.pasteboard.items(), std::vector<Item>{usersCopy});
}

struct UnreadCase {
  const char* name;
  platform::WholeCopy::Kind kind;
  QString expected;
  std::vector<quint16> keysDown;
};

// A desktop with no read off the main thread reads through the pasteboard as before; a user's copy
// that could not be read is not replaced by the copy key, which would lose it.
TEST(DesktopSelectionCaptureTest, ACopyThatCannotBeReadIsNotReplacedByTheCopyKey) {
  using Kind = platform::WholeCopy::Kind;
  const std::vector<UnreadCase> cases = {
      {"no read off the main thread here", Kind::unavailable, QStringLiteral("copied words"), {59, 8}},
      {"the owner did not answer", Kind::nothingRead, QString(), {}},
      {"a copy past the bound", Kind::tooLarge, QString(), {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SelectionRig rig;
    rig.copies.answerWholeReadsAs(row.kind);
    rig.copiesOnTheCopyKey(QStringLiteral("copied words"));
    EXPECT_EQ(rig.captured(), row.expected);
    EXPECT_EQ(rig.keyboard.keysDown(), row.keysDown);
    EXPECT_EQ(rig.pasteboard.items(), std::vector<Item>{usersCopy});
  }
}

}  // namespace
}  // namespace pellumar::app
