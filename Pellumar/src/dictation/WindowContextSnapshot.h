#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pellumar::app {

// What the target's window says around the field: names seen in it, the file names of the
// project its document belongs to, and the tone of a conversation shown in it (a tone's raw value).
struct WindowContextSnapshot {
  QStringList names;
  QStringList fileNames;
  std::optional<QString> threadTone;

  static constexpr int fileNameHintCount = 10;

  // The words that bias the recogniser: every name, then the first few file names.
  QStringList recognizerHints() const { return names + fileNames.mid(0, fileNameHintCount); }
  bool isEmpty() const { return names.isEmpty() && fileNames.isEmpty() && !threadTone; }
};

}  // namespace pellumar::app
