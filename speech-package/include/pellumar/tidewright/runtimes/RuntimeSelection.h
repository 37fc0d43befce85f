#pragma once

#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/tidewright/catalog/AsrModel.h"
#include "pellumar/tidewright/types/AsrArchitecture.h"
#include "pellumar/tidewright/types/AsrCapabilities.h"
#include "pellumar/tidewright/types/CtcConfiguration.h"
#include "pellumar/tidewright/types/DecodingMode.h"
#include "pellumar/tidewright/types/TidewrightAudioError.h"

namespace pellumar::TidewrightAudio {

// Which runtime serves a model and in which form, decided before its folder is opened (and before
// anything is downloaded): each architecture is accepted only with the exact capabilities, CTC
// layout and languages its runtime implements.
struct RuntimeSelection {
  AsrArchitecture architecture;
  DecodingMode mode = DecodingMode::tdt;  // may differ from the one asked for
  AsrCapabilities capabilities;
  std::optional<CtcConfiguration> ctcConfiguration;  // the 110M model's only

  // A record that breaks its architecture's rule fails with invalidModelConfiguration and the
  // rule's sentence; an architecture no runtime knows with unsupportedArchitecture. No record at
  // all is refused as an unknown model: nothing here guesses which model a folder holds.
  static Expected<RuntimeSelection, TidewrightAudioError> resolve(const std::optional<AsrModel>& model,
                                                                  DecodingMode mode);

  friend bool operator==(const RuntimeSelection&, const RuntimeSelection&) = default;
};

}  // namespace pellumar::TidewrightAudio
