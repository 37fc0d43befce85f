#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "flow/dictation/target/FocusedFieldSnapshot.h"
#include "pellumar/core/insertion/DictationContext.h"

namespace pellumar::app {

// Reads the target application's focused field and window in the background. Each answer comes
// once, later, on the main thread; a field or window that can't be read gives an empty snapshot.
class FocusedFieldSource {
 public:
  virtual ~FocusedFieldSource() = default;

  // The kind of field the application itself suggests, before anything is read from it.
  virtual DictationDestination destinationForHost(const std::optional<QString>& bundleIdentifier) const = 0;
  // `bundleIdentifier` names the application, whose kind weighs in where the field says nothing.
  virtual void readFocusedField(std::optional<qint64> processIdentifier, std::optional<QString> bundleIdentifier,
                                std::function<void(FocusedFieldSnapshot)> done) = 0;
  virtual void gatherWindowContext(std::optional<qint64> processIdentifier, DictationDestination destination,
                                   std::function<void(DictationContext)> done) = 0;
  // Which of the applications `chosen` (as the Snippets page records them) the window named
  // `windowName` (its X11 class or Wayland program) belongs to, by the names their desktop entries
  // give their windows; see SnippetApplications::matching.
  virtual void matchApplications(QString windowName, QStringList chosen, std::function<void(QStringList)> done) = 0;
};

}  // namespace pellumar::app
