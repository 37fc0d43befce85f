#pragma once

#include <QString>

namespace pellumar::app {

// One alert of the updater: its message, the informative text under it and its one button.
struct UpdateAlert {
  QString message;
  QString informativeText;
  QString button;

  friend bool operator==(const UpdateAlert&, const UpdateAlert&) = default;
};

}  // namespace pellumar::app
