#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

#include "pellumar/core/base/Expected.h"

namespace pellumar {

// A stored mouse button that can't be a trigger, with the text the user is shown.
struct MouseTriggerDecodingError {
  enum class Kind {
    notAWholeNumber,   // the stored value is not one whole JSON number
    buttonNotAllowed,  // a button outside the ones that may start dictation
  };
  Kind kind = Kind::notAWholeNumber;
  QString message;

  static MouseTriggerDecodingError notAWholeNumber();
  static MouseTriggerDecodingError buttonNotAllowed(qint64 buttonNumber);

  friend bool operator==(const MouseTriggerDecodingError&, const MouseTriggerDecodingError&) = default;
};

// The mouse button that serves as a hold trigger. Button numbers count from 0 (left), 1 (right),
// 2 (middle), 3 and 4 (back and forward); only 2 to 31 can be chosen, so that the primary buttons
// keep working.
struct MouseTrigger {
  int buttonNumber = 2;

  static constexpr int firstAllowed = 2;
  static constexpr int lastAllowed = 31;

  static MouseTrigger middle() { return {2}; }
  static MouseTrigger back() { return {3}; }
  static MouseTrigger forward() { return {4}; }
  static MouseTrigger defaultTrigger() { return middle(); }
  static std::array<MouseTrigger, 3> recommended() { return {middle(), back(), forward()}; }

  static bool isAllowed(int buttonNumber) { return buttonNumber >= firstAllowed && buttonNumber <= lastAllowed; }
  // Nothing for a button that can't be a trigger.
  static std::optional<MouseTrigger> make(int buttonNumber);

  QString displayName() const;

  // Stored as a bare JSON number.
  QByteArray toJson() const;
  static Expected<MouseTrigger, MouseTriggerDecodingError> fromJson(const QByteArray& data);

  friend bool operator==(const MouseTrigger&, const MouseTrigger&) = default;
};

}  // namespace pellumar
