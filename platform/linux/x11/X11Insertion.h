#pragma once

#include <memory>

#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/TargetWindow.h"

// The X11 backends of the insertion services, which the session's dispatch hands out.
namespace pellumar::platform::x11 {

// XTest on the X11 display; a synth that says why when there is none.
std::unique_ptr<KeyboardSynth> makeX11KeyboardSynth();
// The EWMH active window and its process.
std::unique_ptr<TargetWindow> makeX11TargetWindow();
// The CLIPBOARD selection's text, read on a display connection of its own for each read.
std::unique_ptr<CopiedTextReader> makeX11CopiedTextReader();

}  // namespace pellumar::platform::x11
