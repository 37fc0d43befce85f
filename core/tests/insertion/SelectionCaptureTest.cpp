/*
 * Runs the capture of selected text against a fake desktop, without a real keyboard, clipboard or
 * clock. A selection exposed by the focused field is taken directly; otherwise the capture saves
 * the clipboard, sends the copy key, waits for the change count to move, reads the text and puts
 * the old contents back. The fake joins these steps through shared state: the key notes the time,
 * sleeping moves the time on, and enough time makes the copy land. The tests then inspect both the
 * returned text and what was left on the desktop.
 */
#include <gtest/gtest.h>

#include "pellumar/core/insertion/SelectionCapture.h"

namespace pellumar {
namespace {

using namespace std::chrono_literals;

// A desktop in memory whose clock moves only when the capture sleeps.
struct FakeDesktop {
  FocusedFieldSnapshot field = FocusedFieldSnapshot::empty();
  bool accessible = true;
  // Measured on the fake clock from zero; modifiersHeld is true as long as elapsed is below it.
  std::chrono::milliseconds modifiersReleasedAt{0};
  bool keySent = true;
  // When the copy lands on the clipboard after the keys, if it does.
  std::optional<std::chrono::milliseconds> copyAfter = 20ms;
  QString copiedText = QStringLiteral("copied words");
  QByteArray editorData;
  // The user's copy can be read to be kept aside.
  bool saves = true;

  std::chrono::milliseconds elapsed{0};
  // Empty until a key is really sent, which also tells advance that no copy is due.
  std::optional<std::chrono::milliseconds> keysAt;
  qint64 changeCount = 7;
  QString clipboard = QStringLiteral("user's own");
  QByteArray clipboardEditorData;
  int keyPresses = 0;
  // Records each call with the count it was given, even when the count is out of date and the
  // clipboard is left alone.
  QList<qint64> restores;

  void advance(std::chrono::milliseconds by) {
    elapsed += by;
    // The comparison with copiedText makes the copy land once; without it each further sleep would
    // raise the count again.
    if (keysAt && copyAfter && elapsed >= *keysAt + *copyAfter && clipboard != copiedText) {
      clipboard = copiedText;
      clipboardEditorData = editorData;
      ++changeCount;
    }
  }

  // The callbacks hold a pointer to this desktop, so it must outlive the services and must not be
  // moved while they are in use.
  SelectionCaptureServices services() {
    SelectionCaptureServices s;
    s.readFocusedField = [this] { return field; };
    s.isAccessibilityAvailable = [this] { return accessible; };
    s.modifiersHeld = [this] { return elapsed < modifiersReleasedAt; };
    s.postCopyKey = [this] {
      if (!keySent) return false;
      ++keyPresses;
      keysAt = elapsed;
      return true;
    };
    s.clipboardChangeCount = [this] { return changeCount; };
    s.saveClipboard = [this] {
      // An empty function is the sign that the contents could not be kept, and the capture must
      // then send no key.
      if (!saves) return std::function<void(qint64)>();
      // Copied at the moment of saving, so the save has to come before the key; later it would
      // hold the copied words.
      const QString saved = clipboard;
      return std::function<void(qint64)>([this, saved](qint64 count) {
        restores.append(count);
        // Restores only if nothing has changed the clipboard since the given count, so that
        // something newer is not overwritten.
        if (count == changeCount) {
          clipboard = saved;
          clipboardEditorData.clear();
          ++changeCount;
        }
      });
    };
    s.clipboardText = [this] { return clipboard; };
    s.clipboardData = [this](const QString& type) {
      return type == QLatin1String("vscode-editor-data") ? clipboardEditorData : QByteArray();
    };
    s.now = [this] { return std::chrono::steady_clock::time_point(elapsed); };
    s.sleep = [this](std::chrono::milliseconds by) { advance(by); };
    return s;
  }
};

// A single space is a selection like any other: it must be neither trimmed nor taken for an empty
// field, which would send the copy key.
TEST(SelectionCaptureTest, AnExposedSelectionIsTakenWithoutAKey) {
  FakeDesktop desktop;
  desktop.field.selectedText = QStringLiteral(" ");
  EXPECT_EQ(SelectionCapture::selectedText(desktop.services()), QStringLiteral(" "));
  EXPECT_EQ(desktop.keyPresses, 0);
}

TEST(SelectionCaptureTest, TheCopyFallbackPutsTheUsersClipboardBack) {
  const struct {
    const char* what;
    std::function<void(FakeDesktop&)> setUp;
    QString result;
    int keyPresses;
    bool restored;
  } cases[] = {
      {"copied text", [](FakeDesktop&) {}, QStringLiteral("copied words"), 1, true},
      {"no accessibility: nothing sent", [](FakeDesktop& d) { d.accessible = false; }, QString(), 0, false},
      {"no key could be sent", [](FakeDesktop& d) { d.keySent = false; }, QString(), 0, false},
      {"the copy never comes", [](FakeDesktop& d) { d.copyAfter.reset(); }, QString(), 1, false},
      {"the copy comes too late", [](FakeDesktop& d) { d.copyAfter = 400ms; }, QString(), 1, false},
      {"an editor's empty-selection copy",
       [](FakeDesktop& d) { d.editorData = R"({"isFromEmptySelection":true})"; }, QString(), 1, true},
      {"an editor's copy of a selection",
       [](FakeDesktop& d) { d.editorData = R"({"isFromEmptySelection":false})"; }, QStringLiteral("copied words"), 1, true},
      {"editor data that is not JSON is a normal copy",
       [](FakeDesktop& d) { d.editorData = "{not json"; }, QStringLiteral("copied words"), 1, true},
      {"a copy without text", [](FakeDesktop& d) { d.copiedText.clear(); }, QString(), 1, true},
      {"the user's copy cannot be kept aside: nothing sent", [](FakeDesktop& d) { d.saves = false; }, QString(), 0,
       false},
  };
  for (const auto& c : cases) {
    FakeDesktop desktop;
    c.setUp(desktop);
    EXPECT_EQ(SelectionCapture::selectedText(desktop.services()), c.result) << c.what;
    EXPECT_EQ(desktop.keyPresses, c.keyPresses) << c.what;
    // A copy that brought no usable text still replaced the user's clipboard, so those rows expect
    // a restore as well. Where no copy arrived in time there is none.
    EXPECT_EQ(!desktop.restores.isEmpty(), c.restored) << c.what;
    if (c.restored) {
      EXPECT_EQ(desktop.clipboard, QStringLiteral("user's own")) << c.what;
    } else if (c.keyPresses > 0 && !desktop.copyAfter) {
      // No copy landed, so a count other than 7 would mean that the capture itself had written to
      // the clipboard.
      EXPECT_EQ(desktop.changeCount, 7) << c.what;
    }
  }
}

TEST(SelectionCaptureTest, TheCopyWaitsForHeldModifiersAtMostFourTenths) {
  const struct {
    std::chrono::milliseconds releasedAt;
    std::chrono::milliseconds keysAt;
  } cases[] = {{0ms, 0ms}, {120ms, 120ms}, {5000ms, 400ms}};
  // A modifier held for 5000 ms does not block the copy: the key goes out at 400 ms regardless.
  // The equality is exact, so the capture's sleeps must add up to precisely 120 and 400 ms.
  for (const auto& c : cases) {
    FakeDesktop desktop;
    desktop.modifiersReleasedAt = c.releasedAt;
    SelectionCapture::copiedSelection(desktop.services(), SelectionCapture::copyTimeout);
    EXPECT_EQ(desktop.keysAt, c.keysAt) << c.releasedAt.count();
  }
}

}  // namespace
}  // namespace pellumar
