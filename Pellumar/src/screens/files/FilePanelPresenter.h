#pragma once

#include <QFuture>
#include <functional>

class QFileDialog;
class QWindow;

namespace pellumar {

// Presents every open and save panel of the application. The application lives in the tray and
// is often not in front when a panel is asked for: the panel comes up as a modal child of the
// settings window when that window is visible and active, and otherwise free-standing and on top
// of other windows. The caller configures the panel before and reads the choice after.
class FilePanelPresenter {
 public:
  // `settingsWindow` names the settings window when there is one (null otherwise).
  explicit FilePanelPresenter(std::function<QWindow*()> settingsWindow);

  // Shows `panel` and returns at once; `completion` gets its result (QDialog::Accepted when the
  // user confirmed, QDialog::Rejected otherwise) once, when it closes.
  void present(QFileDialog& panel, std::function<void(int result)> completion) const;
  // The same, finishing with the result.
  QFuture<int> present(QFileDialog& panel) const;

 private:
  std::function<QWindow*()> settingsWindow_;
};

}  // namespace pellumar
