#pragma once

namespace pellumar::app {

// The user's choice of voice drawing, in the order the settings list them.
enum class VornDotStyle { strands, loops, waveform, spectrum, pulse };

}  // namespace pellumar::app
