/*
 * Builds the snippets page with its view model and gives it the clipboard and the file panels it
 * works with. The page asks for a path through its services, which open a panel for the settings
 * window and hand back the chosen path or an empty one. The application and the panel may be gone
 * by the time they are needed, so both are held through pointers that then read as null.
 */
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>

#include "pellumar/app/files/FilePanelPresenter.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

namespace {

// The open or save panel for the snippet file, limited to JSON; `chosen` gets the path, or nothing
// when the panel was cancelled (or no widget application can show one).
void chooseSnippetFile(QPointer<PellumarApplication> application, QWindow* (*window)(PellumarApplication&),
                       QFileDialog::AcceptMode mode, const QString& proposedName, std::function<void(QString)> chosen) {
  // QFileDialog is a widget and needs a QApplication. Without one the caller gets its empty answer
  // before this function returns.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return chosen(QString());
  const bool opening = mode == QFileDialog::AcceptOpen;
  auto* panel = new QFileDialog(nullptr, opening ? PellumarApplication::tr("Import Snippets")
                                                 : PellumarApplication::tr("Export Snippets"));
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->setAcceptMode(mode);
  panel->setFileMode(opening ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  panel->setNameFilters({PellumarApplication::tr("JSON files (*.json)")});
  // A file name typed without an ending gets one: backup becomes backup.json.
  panel->setDefaultSuffix(QStringLiteral("json"));
  panel->setDirectory(QDir::homePath());
  if (!opening) panel->selectFile(proposedName);
  // The panel deletes itself on close, so the callback checks that it still exists before reading
  // its selection.
  QPointer<QFileDialog> shown(panel);
  const FilePanelPresenter presenter([application, window]() -> QWindow* {
    return application ? window(*application) : nullptr;
  });
  presenter.present(*panel, [shown, chosen = std::move(chosen)](int result) {
    const bool picked = shown && result == QDialog::Accepted && !shown->selectedFiles().isEmpty();
    chosen(picked ? shown->selectedFiles().constFirst() : QString());
  });
}

}  // namespace

void PellumarApplication::makeSnippets() {
  // A second call changes nothing, so what is read below, such as pipeline_, has to be in place at
  // the first.
  if (snippets_) return;
  snippets_ = std::make_unique<SnippetsViewModel>(*identityDefaults_);
  QPointer<PellumarApplication> self(this);
  const auto settingsWindow = [](PellumarApplication& application) -> QWindow* {
    return application.settingsWindow_ ? application.settingsWindow_->window() : nullptr;
  };
  SnippetsPage::Services services;
  // "Copy content" goes through the clipboard dictations are pasted with.
  services.pasteboard = pipeline_ ? &pipeline_->target().pasteboard() : nullptr;
  services.chooseImportFile = [self, settingsWindow](std::function<void(QString)> chosen) {
    chooseSnippetFile(self, settingsWindow, QFileDialog::AcceptOpen, QString(), std::move(chosen));
  };
  services.chooseExportFile = [self, settingsWindow](const QString& proposedName, std::function<void(QString)> chosen) {
    chooseSnippetFile(self, settingsWindow, QFileDialog::AcceptSave, proposedName, std::move(chosen));
  };
  snippetsPage_ = std::make_unique<SnippetsPage>(*snippets_, std::move(services));
  // A settings window that was built before the page receives it here.
  if (settingsWindow_) settingsWindow_->root().setSnippetsPage(snippetsPage_.get());
}

}  // namespace pellumar::app
