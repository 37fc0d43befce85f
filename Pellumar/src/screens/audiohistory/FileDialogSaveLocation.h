#pragma once

#include <QWindow>
#include <functional>

#include "screens/audiohistory/SaveLocationChooser.h"

namespace pellumar::app {

// Save panels as the desktop's file dialog, presented over the settings window when it is in
// front (`settingsWindow`, null when there is none). Without a widget application there is no
// panel to show, and the choice is answered as cancelled.
ChooseSaveLocation fileDialogSaveLocation(std::function<QWindow*()> settingsWindow);

}  // namespace pellumar::app
