#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "atspi/AtspiTextCalls.h"
#include "atspi/AtspiTextField.h"

namespace pellumar::platform::atspi {
namespace {

enum class Call { text, count, selection, caret, setCaret, setSelection, addSelection, removeSelection, deletion, insertion };

// How the application answers one kind of call.
enum class Answer {
  // At once, as asked.
  asked,
  // With "no" and nothing done.
  refuses,
  // Not in time; it carries the call out before it answers anything else.
  timesOutThenDoes,
  // Not in time, and it never carries the call out.
  timesOutForGood,
};

// A text field of an application scripted call by call: its text, its selections and its caret
// as the application keeps them, and how it answers each kind of call. A call that timed out but is
// carried out later is done before the next call is answered, as an application that answers one
// connection's calls in order does.
class ScriptedTextCalls final : public AtspiTextCalls {
 public:
  struct Field {
    QString text;
    std::vector<std::pair<int, int>> selections;
    int caret = 0;
  };
  ScriptedTextCalls(Field& field, std::map<Call, Answer> script, std::vector<Call>& asked, bool unreadableAfterWrite)
      : field_(field), script_(std::move(script)), asked_(asked), unreadableAfterWrite_(unreadableAfterWrite) {}

  bool hasText() override { return true; }
  bool hasEditableText() override { return true; }

  CallAnswer<QString> text() override {
    if (unreadableAfterWrite_ && wrote_) {
      settle();
      asked_.push_back(Call::text);
      return {QString(), CallError::timedOut};
    }
    return run<QString>(Call::text, [this] { return field_.text; }, QString());
  }
  CallAnswer<int> selectionCount() override {
    return run<int>(Call::count, [this] { return static_cast<int>(field_.selections.size()); }, -1);
  }
  CallAnswer<std::pair<int, int>> selection(int index) override {
    return run<std::pair<int, int>>(
        Call::selection, [this, index] { return field_.selections.at(static_cast<size_t>(index)); }, {0, 0});
  }
  CallAnswer<int> caretOffset() override { return run<int>(Call::caret, [this] { return field_.caret; }, -1); }
  CallAnswer<bool> setCaretOffset(int offset) override {
    return write(Call::setCaret, [this, offset] { field_.caret = offset; });
  }
  CallAnswer<bool> setSelection(int index, int start, int end) override {
    return write(Call::setSelection, [this, index, start, end] {
      field_.selections.at(static_cast<size_t>(index)) = {start, end};
    });
  }
  CallAnswer<bool> addSelection(int start, int end) override {
    return write(Call::addSelection, [this, start, end] { field_.selections.emplace_back(start, end); });
  }
  CallAnswer<bool> removeSelection(int index) override {
    return write(Call::removeSelection,
                 [this, index] { field_.selections.erase(field_.selections.begin() + index); });
  }
  CallAnswer<bool> deleteText(int start, int end) override {
    return write(Call::deletion, [this, start, end] {
      field_.text.remove(start, end - start);
      field_.selections.clear();
      field_.caret = start;
    });
  }
  CallAnswer<bool> insertText(int at, const QString& text) override {
    return write(Call::insertion, [this, at, text] {
      field_.text.insert(at, text);
      field_.caret = at + static_cast<int>(text.size());
    });
  }

 private:
  template <typename T>
  CallAnswer<T> run(Call call, const std::function<T()>& answer, T onError) {
    settle();
    asked_.push_back(call);
    switch (answerTo(call)) {
      case Answer::asked:
      case Answer::refuses:
        return {answer(), CallError::none};
      case Answer::timesOutThenDoes:
      case Answer::timesOutForGood:
        break;
    }
    return {onError, CallError::timedOut};
  }
  CallAnswer<bool> write(Call call, std::function<void()> change) {
    settle();
    asked_.push_back(call);
    wrote_ = true;
    switch (answerTo(call)) {
      case Answer::asked:
        change();
        return {true, CallError::none};
      case Answer::refuses:
        return {false, CallError::none};
      case Answer::timesOutThenDoes:
        late_.push_back(std::move(change));
        break;
      case Answer::timesOutForGood:
        break;
    }
    return {false, CallError::timedOut};
  }
  Answer answerTo(Call call) const {
    const auto found = script_.find(call);
    return found == script_.end() ? Answer::asked : found->second;
  }
  void settle() {
    for (auto& change : std::exchange(late_, {})) change();
  }

  Field& field_;
  std::map<Call, Answer> script_;
  std::vector<Call>& asked_;
  bool unreadableAfterWrite_;
  bool wrote_ = false;
  std::vector<std::function<void()>> late_;
};

struct WriteCase {
  const char* name;
  std::map<Call, Answer> script = {};
  bool unreadableAfterWrite = false;
  std::optional<TextRange> range;
  FieldWrite write;
  QString fieldAfter;
  std::optional<QString> readAfter;
  bool textWritten = true;
};

// The inserter's write over the user's selection: it reads the text and the selection, writes,
// and reads the field again. Each call of the write may go unanswered; the answers must say what
// can be known, never a caret for a selection that was not read or "nothing happened" for a write
// that may land.
TEST(AtspiTextField, AWriteOverTheSelectionAnswersWhatTheFieldCanTell) {
  const QString before = QStringLiteral("keep this");
  const QString replaced = QStringLiteral("keep that");
  const QString deleted = QStringLiteral("keep ");
  const TextRange selection{5, 4};
  const std::vector<WriteCase> cases = {
      {.name = "every call answered", .range = selection, .write = FieldWrite::written, .fieldAfter = replaced,
       .readAfter = replaced},
      {.name = "the selection count times out: not known, nothing written",
       .script = {{Call::count, Answer::timesOutForGood}}, .range = std::nullopt, .write = FieldWrite::untouched,
       .fieldAfter = before, .readAfter = before, .textWritten = false},
      {.name = "the selection times out: not known, nothing written",
       .script = {{Call::selection, Answer::timesOutForGood}}, .range = std::nullopt, .write = FieldWrite::untouched,
       .fieldAfter = before, .readAfter = before, .textWritten = false},
      {.name = "the deletion times out and is done later",
       .script = {{Call::deletion, Answer::timesOutThenDoes}}, .range = selection, .write = FieldWrite::unsettled,
       .fieldAfter = deleted, .readAfter = deleted},
      {.name = "the deletion times out for good",
       .script = {{Call::deletion, Answer::timesOutForGood}}, .range = selection, .write = FieldWrite::unsettled,
       .fieldAfter = before, .readAfter = before},
      {.name = "the deletion is refused: nothing changed", .script = {{Call::deletion, Answer::refuses}},
       .range = selection, .write = FieldWrite::untouched, .fieldAfter = before, .readAfter = before},
      {.name = "the insertion times out and lands late",
       .script = {{Call::insertion, Answer::timesOutThenDoes}}, .range = selection, .write = FieldWrite::unsettled,
       .fieldAfter = replaced, .readAfter = replaced},
      {.name = "the insertion times out for good, after the deletion",
       .script = {{Call::insertion, Answer::timesOutForGood}}, .range = selection, .write = FieldWrite::unsettled,
       .fieldAfter = deleted, .readAfter = deleted},
      {.name = "the insertion is refused after the deletion", .script = {{Call::insertion, Answer::refuses}},
       .range = selection, .write = FieldWrite::unsettled, .fieldAfter = deleted, .readAfter = deleted},
      {.name = "the insertion times out and the field cannot be read afterwards",
       .script = {{Call::insertion, Answer::timesOutThenDoes}}, .unreadableAfterWrite = true, .range = selection,
       .write = FieldWrite::unsettled, .fieldAfter = replaced, .readAfter = std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ScriptedTextCalls::Field field{.text = before, .selections = {{5, 9}}, .caret = 9};
    std::vector<Call> asked;
    AtspiTextField text(std::make_unique<ScriptedTextCalls>(field, row.script, asked, row.unreadableAfterWrite));
    EXPECT_EQ(text.value(), before);
    EXPECT_EQ(text.selectedRange(), row.range);
    EXPECT_EQ(text.setSelectedText(QStringLiteral("that")), row.write);
    EXPECT_EQ(text.value(), row.readAfter);
    EXPECT_EQ(field.text, row.fieldAfter);
    const bool wrote = std::find(asked.begin(), asked.end(), Call::deletion) != asked.end() ||
                       std::find(asked.begin(), asked.end(), Call::insertion) != asked.end();
    EXPECT_EQ(wrote, row.textWritten);
  }
}

struct RangeCase {
  const char* name;
  std::vector<std::pair<int, int>> selections;
  std::map<Call, Answer> script = {};
  FieldWrite write;
  std::vector<std::pair<int, int>> selectionsAfter;
};

// Choosing the part of the field a replacement goes over: the user's selection is set, never a
// second one added beside it because its count did not come.
TEST(AtspiTextField, ChoosingARangeSetsTheSelectionAndNeverAddsASecond) {
  const std::vector<RangeCase> cases = {
      {.name = "no selection: one is added", .selections = {}, .write = FieldWrite::written,
       .selectionsAfter = {{5, 9}}},
      {.name = "a selection: it is moved", .selections = {{0, 4}}, .write = FieldWrite::written,
       .selectionsAfter = {{5, 9}}},
      {.name = "the count times out: nothing is set", .selections = {{0, 4}},
       .script = {{Call::count, Answer::timesOutForGood}}, .write = FieldWrite::untouched,
       .selectionsAfter = {{0, 4}}},
      {.name = "the setting times out and is done later", .selections = {{0, 4}},
       .script = {{Call::setSelection, Answer::timesOutThenDoes}}, .write = FieldWrite::unsettled,
       .selectionsAfter = {{5, 9}}},
      {.name = "the setting is refused", .selections = {{0, 4}}, .script = {{Call::setSelection, Answer::refuses}},
       .write = FieldWrite::untouched, .selectionsAfter = {{0, 4}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ScriptedTextCalls::Field field{.text = QStringLiteral("keep this"), .selections = row.selections, .caret = 9};
    std::vector<Call> asked;
    AtspiTextField text(std::make_unique<ScriptedTextCalls>(field, row.script, asked, false));
    EXPECT_EQ(text.setSelectedRange({5, 4}), row.write);
    (void)text.value();  // the application answers again: what it did late is done
    EXPECT_EQ(field.selections, row.selectionsAfter);
  }
}

// A replacement written over the range chosen before goes there even when the field keeps no
// selection of its own.
TEST(AtspiTextField, TheChosenRangeIsWhereTheReplacementGoes) {
  ScriptedTextCalls::Field field{.text = QStringLiteral("say helo world"), .selections = {}, .caret = 8};
  std::vector<Call> asked;
  AtspiTextField text(std::make_unique<ScriptedTextCalls>(field, std::map<Call, Answer>{}, asked, false));
  EXPECT_EQ(text.setSelectedRange({4, 4}), FieldWrite::written);
  field.selections.clear();  // the field took the selection and kept none
  EXPECT_EQ(text.setSelectedText(QStringLiteral("hello")), FieldWrite::written);
  EXPECT_EQ(field.text, QStringLiteral("say hello world"));
}

}  // namespace
}  // namespace pellumar::platform::atspi
