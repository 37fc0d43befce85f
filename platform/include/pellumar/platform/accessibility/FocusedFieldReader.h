#pragma once

#include <QStringList>
#include <QUrl>
#include <optional>

#include "pellumar/core/insertion/FocusedFieldSnapshot.h"

namespace pellumar::platform {

// A bounded sample of the texts in the focused window, and the local file it shows.
struct WindowContext {
  QStringList texts;
  std::optional<QUrl> documentUrl;

  friend bool operator==(const WindowContext&, const WindowContext&) = default;
};

// Reads, through the desktop's accessibility service, what a dictation needs to know about the
// place its text will land. Read-only: the target application is left untouched. A read never
// fails to its caller: no accessibility, no focused field, an application that stops answering
// or a password field all give the empty snapshot. Calls may block up to the messaging timeout,
// so callers run them off the main thread.
class FocusedFieldReader {
 public:
  virtual ~FocusedFieldReader() = default;

  // The focused field of the application with that process id, or of the application whose
  // window is active when none is given.
  virtual FocusedFieldSnapshot read(std::optional<qint64> processId) = 0;

  // The texts of the focused window (its title first) and its document, bounded by the number
  // of elements visited and the characters collected.
  virtual WindowContext readWindowContext(std::optional<qint64> processId, qsizetype maximumNodes,
                                          qsizetype maximumCharacters) = 0;
};

}  // namespace pellumar::platform
