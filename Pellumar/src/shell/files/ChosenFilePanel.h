#pragma once

#include <QFileDialog>
#include <QString>
#include <functional>

class QWindow;

namespace pellumar::app {

// What an open or save panel for one kind of file shows.
struct ChosenFilePanel {
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QString title;
  // "JSON files (*.json)" and its suffix "json".
  QString nameFilter;
  QString suffix;
  // A save panel's proposed file name.
  QString proposedName;
};

// Shows the panel over the settings window (or free-standing without one) and hands `chosen` the
// path picked, or nothing when the panel was cancelled or no widget application can show one.
void chooseFile(const ChosenFilePanel& what, std::function<QWindow*()> settingsWindow,
                std::function<void(QString)> chosen);

}  // namespace pellumar::app
