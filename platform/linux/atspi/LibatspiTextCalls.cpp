/*
 * Carries each text call to libatspi and joins its result and its GError into one CallAnswer. The
 * two interface references are taken when the object is made and go back through
 * unrefWithoutWaiting when it is destroyed. hasText and hasEditableText have to be asked before
 * the calls that need those interfaces, because the calls pass the pointers on unchecked.
 */
#include "atspi/LibatspiTextCalls.h"

#include <QByteArray>

#include "atspi/AtspiSession.h"

#include <atspi/atspi.h>

namespace pellumar::platform::atspi {

namespace {

// libatspi gives a call that got no answer the D-Bus "no reply" error, its name or its text in
// the message; any other error is a failure of another kind.
CallError readError(GError* error) {
  // A null error means the call was answered. Any other is freed here, so callers must not touch
  // it afterwards.
  if (!error) return CallError::none;
  // The message is copied because it belongs to the error, which is freed before the result is
  // returned.
  const QByteArray message(error->message ? error->message : "");
  const bool timedOut = message.contains("NoReply") || message.contains("Did not receive a reply") ||
                        message.contains("Timeout") || message.contains("timed out");
  g_error_free(error);
  return timedOut ? CallError::timedOut : CallError::failed;
}

// An error wins over the value: whatever libatspi returned beside it is replaced by an empty T, so
// a failed call's number cannot pass for an answer.
template <typename T>
CallAnswer<T> answerOf(T value, GError* error) {
  const CallError read = readError(error);
  if (read != CallError::none) return {T{}, read};
  return {std::move(value), CallError::none};
}

// gboolean is a plain int, so an int passed without a template argument lands in this overload.
// That is why the calls returning numbers spell out answerOf<int>: without it, a count of 3 would
// come back as true.
CallAnswer<bool> answerOf(gboolean value, GError* error) { return answerOf<bool>(value != FALSE, error); }

class LibatspiTextCalls final : public AtspiTextCalls {
 public:
  // Either pointer is null when the element does not offer that interface, which is what hasText
  // and hasEditableText test.
  explicit LibatspiTextCalls(AtspiAccessible* accessible)
      : text_(atspi_accessible_get_text_iface(accessible)),
        editable_(atspi_accessible_get_editable_text_iface(accessible)) {}
  // The last holder of an element may be the main thread: the references go back without waiting
  // for a read that holds the lock.
  ~LibatspiTextCalls() override {
    unrefWithoutWaiting(text_);
    unrefWithoutWaiting(editable_);
  }
  LibatspiTextCalls(const LibatspiTextCalls&) = delete;
  LibatspiTextCalls& operator=(const LibatspiTextCalls&) = delete;

  bool hasText() override { return text_ != nullptr; }
  // Editing also needs the text interface, since the field's content is read to work out the
  // offsets of an edit.
  bool hasEditableText() override { return editable_ != nullptr && text_ != nullptr; }

  CallAnswer<QString> text() override {
    GError* error = nullptr;
    // The range from 0 to -1 asks for the whole text. The returned string is ours to free, and it
    // is null when the call fails; g_free accepts that.
    gchar* content = atspi_text_get_text(text_, 0, -1, &error);
    QString result = QString::fromUtf8(content ? content : "");
    g_free(content);
    return answerOf(std::move(result), error);
  }

  CallAnswer<int> selectionCount() override {
    GError* error = nullptr;
    const gint count = atspi_text_get_n_selections(text_, &error);
    return answerOf<int>(count, error);
  }

  CallAnswer<std::pair<int, int>> selection(int index) override {
    GError* error = nullptr;
    AtspiRange* range = atspi_text_get_selection(text_, index, &error);
    std::pair<int, int> offsets{0, 0};
    if (range) offsets = {range->start_offset, range->end_offset};
    // Noted before the range is freed, for the check below.
    const bool missing = !range;
    g_free(range);
    auto answer = answerOf(offsets, error);
    // No range and no error still counts as a failure, otherwise the offsets 0 and 0 would pass
    // for an empty selection at the start of the field.
    if (answer.answered() && missing) answer.error = CallError::failed;
    return answer;
  }

  CallAnswer<int> caretOffset() override {
    GError* error = nullptr;
    const gint caret = atspi_text_get_caret_offset(text_, &error);
    return answerOf<int>(caret, error);
  }

  CallAnswer<bool> setCaretOffset(int offset) override {
    GError* error = nullptr;
    const gboolean done = atspi_text_set_caret_offset(text_, offset, &error);
    return answerOf(done, error);
  }

  CallAnswer<bool> setSelection(int index, int start, int end) override {
    GError* error = nullptr;
    const gboolean done = atspi_text_set_selection(text_, index, start, end, &error);
    return answerOf(done, error);
  }

  CallAnswer<bool> addSelection(int start, int end) override {
    GError* error = nullptr;
    const gboolean done = atspi_text_add_selection(text_, start, end, &error);
    return answerOf(done, error);
  }

  CallAnswer<bool> removeSelection(int index) override {
    GError* error = nullptr;
    const gboolean done = atspi_text_remove_selection(text_, index, &error);
    return answerOf(done, error);
  }

  CallAnswer<bool> deleteText(int start, int end) override {
    GError* error = nullptr;
    const gboolean done = atspi_editable_text_delete_text(editable_, start, end, &error);
    return answerOf(done, error);
  }

  CallAnswer<bool> insertText(int at, const QString& text) override {
    // Held in a local so that the bytes outlive the call. The position is in characters but the
    // length is in bytes: one accented letter can count as 1 for the first and 2 for the second.
    const QByteArray utf8 = text.toUtf8();
    GError* error = nullptr;
    const gboolean done =
        atspi_editable_text_insert_text(editable_, at, utf8.constData(), static_cast<gint>(utf8.size()), &error);
    return answerOf(done, error);
  }

 private:
  AtspiText* text_;
  AtspiEditableText* editable_;
};

}  // namespace

// Making the object already calls libatspi for the two interfaces, so the lock is needed here as
// well.
std::unique_ptr<AtspiTextCalls> makeLibatspiTextCalls(AtspiAccessible* accessible) {
  return std::make_unique<LibatspiTextCalls>(accessible);
}

}  // namespace pellumar::platform::atspi
