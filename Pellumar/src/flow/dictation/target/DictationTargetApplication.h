#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace pellumar::app {

// The application in front when a dictation starts: where its text goes.
struct DictationTargetApplication {
  std::optional<qint64> processIdentifier;
  std::optional<QString> bundleIdentifier;
  std::optional<QString> name;
};

}  // namespace pellumar::app
