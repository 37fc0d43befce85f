#pragma once

#include <optional>
#include <utility>

#include "pellumar/core/engine/EngineDescriptor.h"
#include "pellumar/core/engine/EngineUnavailabilityReason.h"

namespace pellumar {

// Whether one engine can serve one language profile, and why not when it can't.
struct EngineAvailability {
  EngineAvailability(EngineDescriptor engine, bool isAvailable, std::optional<EngineUnavailabilityReason> reason)
      : engine(std::move(engine)), isAvailable(isAvailable), reason(std::move(reason)) {}

  EngineDescriptor engine;
  bool isAvailable;
  std::optional<EngineUnavailabilityReason> reason;  // absent when available

  friend bool operator==(const EngineAvailability&, const EngineAvailability&) = default;
};

}  // namespace pellumar
