#pragma once

#include <QString>

#include "pellumar/parakeetruntime/base/ParakeetError.h"

namespace pellumar::parakeetruntime::testsupport {

// The runtime's own sentence, or a passed-on error's text marked as such, so that a case can
// expect either exactly.
inline QString messageOf(const ParakeetFailure& failure) {
  const ParakeetError* error = parakeetError(failure);
  return error ? error->message : QStringLiteral("<passed on> ") + describe(failure);
}

}  // namespace pellumar::parakeetruntime::testsupport
