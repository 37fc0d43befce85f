/*
 * Turns each kind of on-device language model error into a translated sentence for the user. The
 * text is looked up on every call, so it follows the translation installed at that moment.
 */
#include "pellumar/core/engine/LocalIntelligenceError.h"

#include <QCoreApplication>

namespace pellumar {

QString LocalIntelligenceError::description() const {
  switch (kind) {
    case Kind::timedOut:
      return QCoreApplication::translate("LocalIntelligenceError", "The on-device language model timed out.");
    case Kind::emptyResponse:
      return QCoreApplication::translate("LocalIntelligenceError", "The on-device language model returned no text.");
    case Kind::unreadableResponse:
      return QCoreApplication::translate("LocalIntelligenceError",
                                         "The on-device language model returned an answer that could not be read.");
    case Kind::cutOff:
      return QCoreApplication::translate("LocalIntelligenceError",
                                         "The on-device language model's answer was cut off at its length limit.");
    case Kind::promptTooLong:
      return QCoreApplication::translate("LocalIntelligenceError",
                                         "The text is too long for the on-device language model.");
    // Leaves the switch to share the final return, which also covers a value outside the
    // enumerators. With no default branch, a compiler that checks enum switches can report a kind
    // not handled here.
    case Kind::unavailable:
      break;
  }
  return QCoreApplication::translate("LocalIntelligenceError", "The on-device language model is unavailable.");
}

}  // namespace pellumar
