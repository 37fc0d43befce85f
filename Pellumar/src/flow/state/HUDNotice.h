#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace pellumar::app {

// A notice the overlay shows for a while. Every notice gets a fresh identifier, so two notices
// with the same texts are still different values and the newer one is shown anew.
struct HUDNotice {
  QUuid id = QUuid::createUuid();
  std::optional<QString> badge;
  QString title;
  std::optional<QString> detail;

  friend bool operator==(const HUDNotice&, const HUDNotice&) = default;
};

}  // namespace pellumar::app
