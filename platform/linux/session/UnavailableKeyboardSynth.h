#pragma once

#include <QString>
#include <memory>

#include "pellumar/platform/insertion/KeyboardSynth.h"

namespace pellumar::platform {

// A synth that posts nothing and says why.
std::unique_ptr<KeyboardSynth> makeUnavailableKeyboardSynth(QString reason);

}  // namespace pellumar::platform
