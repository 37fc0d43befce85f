#pragma once

#include <QString>
#include <QUuid>

namespace pellumar::app {

// What the Models page's toast says. The token tells two alerts with the same texts apart, so
// that raising the same texts again counts as a change.
struct ModelMismatchAlert {
  QString title;
  QString description;
  QUuid token;

  // A new alert, with a fresh token.
  static ModelMismatchAlert make(const QString& title, const QString& description) {
    return {title, description, QUuid::createUuid()};
  }

  friend bool operator==(const ModelMismatchAlert&, const ModelMismatchAlert&) = default;
};

}  // namespace pellumar::app
