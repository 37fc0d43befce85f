/*
 * Configures a one-off open or save panel and answers its caller with a single path, where an
 * empty string means no choice.
 */
#include "shell/files/ChosenFilePanel.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

#include "screens/files/FilePanelPresenter.h"

namespace pellumar::app {

void chooseFile(const ChosenFilePanel& what, std::function<QWindow*()> settingsWindow,
                std::function<void(QString)> chosen) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return chosen(QString());
  const bool opening = what.mode == QFileDialog::AcceptOpen;
  auto* panel = new QFileDialog(nullptr, what.title);
  // The panel has no parent, so closing it is what frees it.
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->setAcceptMode(what.mode);
  panel->setFileMode(opening ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  panel->setNameFilters({what.nameFilter});
  // Qt adds this to a typed name without one: "notes" becomes "notes.json" for "json".
  panel->setDefaultSuffix(what.suffix);
  panel->setDirectory(QDir::homePath());
  if (!opening && !what.proposedName.isEmpty()) panel->selectFile(what.proposedName);
  // Turns null if the panel is destroyed first, so the callback answers empty instead of touching
  // it.
  QPointer<QFileDialog> shown(panel);
  const FilePanelPresenter presenter(std::move(settingsWindow));
  presenter.present(*panel, [shown, chosen = std::move(chosen)](int result) {
    const bool picked = shown && result == QDialog::Accepted && !shown->selectedFiles().isEmpty();
    chosen(picked ? shown->selectedFiles().constFirst() : QString());
  });
}

}  // namespace pellumar::app
