#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

#include "pellumar/core/insertion/FocusedFieldSnapshot.h"

namespace pellumar {

// What the selection capture needs of the desktop: the focused field, the keyboard and the
// clipboard. Each is a small function so that the application can hand in its own services.
struct SelectionCaptureServices {
  // The focused field of whichever application has the keyboard focus.
  std::function<FocusedFieldSnapshot()> readFocusedField;
  // Whether this process may read other applications and send them keys at all.
  std::function<bool()> isAccessibilityAvailable;
  // Whether the user still holds Shift, Control, Alt or the command key.
  std::function<bool()> modifiersHeld;
  // Sends the copy shortcut to the focused application; false when no key could be sent.
  std::function<bool()> postCopyKey;
  // A number that changes whenever the clipboard's contents change.
  std::function<qint64()> clipboardChangeCount;
  // Saves the clipboard's contents and answers the function that puts them back, given the
  // change count at the moment of restoring (nothing is written when the clipboard changed
  // after that count). None when the contents could not be saved: the copy key, which would
  // replace them for good, is then not sent.
  std::function<std::function<void(qint64 changeCount)>()> saveClipboard;
  // The clipboard's plain text (empty when it holds none) and its data of a given type.
  std::function<QString()> clipboardText;
  std::function<QByteArray(const QString& type)> clipboardData;
  // The passing of time, so that the waits can be driven by a test.
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::milliseconds)> sleep;
};

// The selected text of the focused field: through accessibility when the field tells it, else
// copied with the copy key and the user's clipboard put back. Empty when there is no selection
// or nothing could be copied; never reports an error. Blocks for up to about 0.8 s, so callers
// run it off the main thread.
namespace SelectionCapture {

inline constexpr std::chrono::milliseconds copyTimeout{350};
inline constexpr std::chrono::milliseconds modifierReleaseTimeout{400};
inline constexpr std::chrono::milliseconds pollInterval{10};
// The clipboard type whose JSON marks a copy that an editor made without a selection.
inline constexpr const char* editorDataType = "vscode-editor-data";

QString selectedText(const SelectionCaptureServices& services);
QString copiedSelection(const SelectionCaptureServices& services, std::chrono::milliseconds timeout);
// Whether the editor data says the copy came from an empty selection (the editor then copies the
// whole current line, which is not a selection).
bool isEmptySelectionCopy(const QByteArray& editorData);

}  // namespace SelectionCapture

}  // namespace pellumar
