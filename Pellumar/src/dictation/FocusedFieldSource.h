#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "dictation/FocusedFieldSnapshot.h"
#include "dictation/WindowContextSnapshot.h"

namespace pellumar::app {

// Reads the target application's focused field and window in the background. Each answer comes
// once, later, on the main thread; a field or window that can't be read gives an empty snapshot.
class FocusedFieldSource {
 public:
  virtual ~FocusedFieldSource() = default;

  // The kind of field the application itself suggests, before anything is read from it.
  virtual DictationDestination destinationForHost(const std::optional<QString>& bundleIdentifier) const = 0;
  virtual void readFocusedField(std::optional<qint64> processIdentifier,
                                std::function<void(FocusedFieldSnapshot)> done) = 0;
  virtual void gatherWindowContext(std::optional<qint64> processIdentifier, DictationDestination destination,
                                   std::function<void(WindowContextSnapshot)> done) = 0;
};

}  // namespace pellumar::app
