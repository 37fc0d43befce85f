/*
 * Answers a save request with a file dialog that opens in the Documents folder, or in the home
 * folder when there is none. The returned function builds a new dialog per request and leaves
 * showing it to the presenter, whose result becomes the chosen path or nothing.
 */
#include "screens/audiohistory/FileDialogSaveLocation.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include "screens/files/FilePanelPresenter.h"

namespace pellumar::app {

ChooseSaveLocation fileDialogSaveLocation(std::function<QWindow*()> settingsWindow) {
  return [settingsWindow = std::move(settingsWindow)](const SaveLocationRequest& request,
                                                      std::function<void(std::optional<QString>)> answer) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return answer(std::nullopt);
    auto* panel = new QFileDialog(nullptr, request.title);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilter(request.nameFilter);
    panel->setDefaultSuffix(request.suffix);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    panel->setDirectory(folder);
    panel->selectFile(request.proposedName);
    // The dialog deletes itself on closing, so the callback holds a guarded pointer and answers as
    // cancelled if the dialog is already gone.
    QPointer<QFileDialog> shown(panel);
    const FilePanelPresenter presenter(settingsWindow);
    presenter.present(*panel, [shown, answer = std::move(answer)](int result) {
      if (!shown || result != QDialog::Accepted || shown->selectedFiles().isEmpty()) return answer(std::nullopt);
      answer(shown->selectedFiles().constFirst());
    });
  };
}

}  // namespace pellumar::app
