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
    case Kind::unavailable:
      break;
  }
  return QCoreApplication::translate("LocalIntelligenceError", "The on-device language model is unavailable.");
}

}  // namespace pellumar
