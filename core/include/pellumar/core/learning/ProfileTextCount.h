#pragma once

#include <QString>

namespace pellumar {

// A word or phrase of the voice profile with how often it was found.
struct ProfileTextCount {
  QString text;
  qint64 count = 0;

  const QString& id() const { return text; }

  friend bool operator==(const ProfileTextCount&, const ProfileTextCount&) = default;
};

}  // namespace pellumar
