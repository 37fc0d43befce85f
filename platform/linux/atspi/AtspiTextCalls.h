#pragma once

#include <QString>
#include <utility>

namespace pellumar::platform::atspi {

// How one call of a field's text interface went. libatspi answers every failure as a GError: a
// call past the bus's timeout (the application is slow or frozen) is one, and such a call may
// still be carried out by the application later.
enum class CallError {
  none,
  // No answer within the bus's timeout.
  timedOut,
  // Any other error: the application is gone, the bus dropped the call, the application answered
  // with an error. libatspi does not say whether the application acted before it failed.
  failed,
};

template <typename T>
struct CallAnswer {
  T value{};
  CallError error = CallError::none;
  bool answered() const { return error == CallError::none; }
};

// The calls of a field's text and editable-text interfaces that a write through the bus is made
// of, each answering its value or its error. Offsets are in characters (code points), as AT-SPI
// counts them. The element's decisions are made over this, so that a test can answer each call as
// a frozen application would.
class AtspiTextCalls {
 public:
  virtual ~AtspiTextCalls() = default;

  // False: the field has no text interface (or no editable one), and nothing can be asked of it.
  virtual bool hasText() = 0;
  virtual bool hasEditableText() = 0;
  virtual CallAnswer<QString> text() = 0;
  virtual CallAnswer<int> selectionCount() = 0;
  // The start and end of selection `index`.
  virtual CallAnswer<std::pair<int, int>> selection(int index) = 0;
  virtual CallAnswer<int> caretOffset() = 0;
  virtual CallAnswer<bool> setCaretOffset(int offset) = 0;
  virtual CallAnswer<bool> setSelection(int index, int start, int end) = 0;
  virtual CallAnswer<bool> addSelection(int start, int end) = 0;
  virtual CallAnswer<bool> removeSelection(int index) = 0;
  virtual CallAnswer<bool> deleteText(int start, int end) = 0;
  virtual CallAnswer<bool> insertText(int at, const QString& text) = 0;
};

}  // namespace pellumar::platform::atspi
