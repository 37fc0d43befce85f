/*
 * Represents the mouse button that starts dictation, numbered from 0, and stores it as a bare JSON
 * number. Both make() and fromJson() refuse buttons outside the allowed range, but fromJson() also
 * says whether the data was no whole number or the button was not allowed.
 */
#include "pellumar/core/trigger/MouseTrigger.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonValue>
#include <cmath>

namespace pellumar {

std::optional<MouseTrigger> MouseTrigger::make(int buttonNumber) {
  if (!isAllowed(buttonNumber)) return std::nullopt;
  return MouseTrigger{buttonNumber};
}

QString MouseTrigger::displayName() const {
  switch (buttonNumber) {
    case 2:
      return QCoreApplication::translate("MouseTrigger", "Middle button");
    case 3:
      return QCoreApplication::translate("MouseTrigger", "Back button");
    case 4:
      return QCoreApplication::translate("MouseTrigger", "Forward button");
    // Button number 5 is shown as "Button 6".
    default:
      // Users count buttons from 1.
      return QCoreApplication::translate("MouseTrigger", "Button %1").arg(buttonNumber + 1);
  }
}

QByteArray MouseTrigger::toJson() const { return QByteArray::number(buttonNumber); }

MouseTriggerDecodingError MouseTriggerDecodingError::notAWholeNumber() {
  return {Kind::notAWholeNumber,
          QCoreApplication::translate("MouseTrigger", "The stored mouse button is not a whole number.")};
}

MouseTriggerDecodingError MouseTriggerDecodingError::buttonNotAllowed(qint64 buttonNumber) {
  return {Kind::buttonNotAllowed,
          QCoreApplication::translate("MouseTrigger", "Mouse button %1 cannot start dictation.").arg(buttonNumber)};
}

Expected<MouseTrigger, MouseTriggerDecodingError> MouseTrigger::fromJson(const QByteArray& data) {
  // The stored form is a lone number, so it is wrapped to give the parser an array: 3 becomes [3].
  const QByteArray wrapped = "[" + data + "]";
  QJsonParseError error{};
  const auto document = QJsonDocument::fromJson(wrapped, &error);
  const auto notANumber = MouseTriggerDecodingError::notAWholeNumber();
  // The size check refuses empty data, which becomes [], and lists such as 3,4.
  if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
    return unexpected(notANumber);
  }
  const auto value = document.array().at(0);
  const double number = value.toDouble();
  if (!value.isDouble() || std::floor(number) != number || std::abs(number) > 1e15) return unexpected(notANumber);
  const auto button = static_cast<qint64>(number);
  // Checked while still 64 bits wide, so a huge number cannot wrap into the allowed range when
  // narrowed to int.
  if (button < firstAllowed || button > lastAllowed) {
    return unexpected(MouseTriggerDecodingError::buttonNotAllowed(button));
  }
  return MouseTrigger{static_cast<int>(button)};
}

}  // namespace pellumar
