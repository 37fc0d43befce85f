#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "screens/historypage/VornMenuItem.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/storage/history/DictationCategory.h"
#include "pellumar/storage/history/DictationRecord.h"

namespace pellumar::app {

// What a row of the History page shows and offers for one saved dictation, derived from the
// record alone so that the row itself only lays it out.
namespace HistoryRecordRowModel {

// A longer transcript is cut to two lines behind "Show more".
constexpr qsizetype collapsedCharacterLimit = 110;

// The final transcript (an empty one included), else the stored failure, else a fixed notice.
QString transcript(const storage::DictationRecord& record);
// User-perceived characters: an emoji sequence or a letter with its combining accent counts once.
qsizetype characterCount(const QString& text);
bool showsMoreControl(const QString& transcript);

// Failed with its recording kept: the row offers to transcribe it again.
bool isRecoverable(const storage::DictationRecord& record);
// The text a copy puts on the clipboard; none when there is nothing to copy, so that an empty
// transcript never wipes what the user had copied.
std::optional<QString> copyableText(const storage::DictationRecord& record);
// Puts the copyable text on the clipboard as plain text and answers whether it landed; without
// one the clipboard is left as it was.
bool copy(const storage::DictationRecord& record, platform::Pasteboard& pasteboard);

QString categorySymbol(storage::DictationCategory category);

struct Actions {
  RequiredHook<void()> copy{"HistoryRecordRowModel::Actions.copy"};
  RequiredHook<void()> retry{"HistoryRecordRowModel::Actions.retry"};
  RequiredHook<void()> correctSpelling{"HistoryRecordRowModel::Actions.correctSpelling"};
  RequiredHook<void(storage::DictationCategory)> setCategory{"HistoryRecordRowModel::Actions.setCategory"};
  RequiredHook<void()> deleteRecord{"HistoryRecordRowModel::Actions.deleteRecord"};
  RequiredHook<void()> toggleSelection{"HistoryRecordRowModel::Actions.toggleSelection"};
};

// The row's "More actions" menu: copy and spelling for a copyable record, "Try again" for a
// recoverable one, the category submenu with the current one checked, select or deselect, a
// divider and the destructive delete.
std::vector<VornMenuItem> menuItems(const storage::DictationRecord& record, bool isSelected, const Actions& actions);

}  // namespace HistoryRecordRowModel

}  // namespace pellumar::app
