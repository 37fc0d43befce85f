#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace pellumar::app {

// What a save panel asks: its title (none: the desktop's own), the proposed name and the one kind
// of file it offers.
struct SaveLocationRequest {
  QString title;
  QString proposedName;
  // "WAV audio (*.wav)", say.
  QString nameFilter;
  // The extension a chosen name gets when the user typed none.
  QString suffix;
};

// Shows a save panel and answers once, on the main thread, with the chosen path or nothing when
// the user cancelled.
using ChooseSaveLocation =
    std::function<void(const SaveLocationRequest&, std::function<void(std::optional<QString> path)>)>;

}  // namespace pellumar::app
