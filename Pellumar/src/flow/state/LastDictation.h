#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace pellumar::app {

// The last delivered dictation and the application it went to. Only the text changes after
// creation: a confirmed review edits it in place.
struct LastDictation {
  QString text;
  std::optional<QString> appName;
  std::optional<QString> bundleIdentifier;
  QDateTime date;

  friend bool operator==(const LastDictation&, const LastDictation&) = default;
};

}  // namespace pellumar::app
