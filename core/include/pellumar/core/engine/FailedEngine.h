#pragma once

#include <QString>

#include "pellumar/core/engine/EngineFailure.h"

namespace pellumar {

// One engine the registry tried that did not answer, and why: what a caller needs to tell the
// user that the engine they chose could not be used, also when another one answered in its place.
struct FailedEngine {
  QString engineID;  // as its descriptor gives it
  EngineFailure failure;

  friend bool operator==(const FailedEngine&, const FailedEngine&) = default;
};

}  // namespace pellumar
