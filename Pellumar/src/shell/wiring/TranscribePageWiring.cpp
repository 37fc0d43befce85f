/*
 * Builds the Transcribe page and the file panels it asks for: recordings to open, an export file
 * and an output folder. Each chooser sets up its own QFileDialog and passes it to one shared
 * helper, which shows it over the settings window and reports the choice through a callback. The
 * page is attached to the settings window if that exists, and is told to refresh once the engine
 * configuration is ready.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "screens/files/FilePanelPresenter.h"
#include "screens/files/RecordingPanelFilters.h"
#include "pellumar/core/filetranscript/TranscriptExportFormat.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

namespace {

using SettingsWindowOf = QWindow* (*)(PellumarApplication&);

// Shows `panel` over the settings window and hands what was chosen to `chosen` (nothing when the
// panel was cancelled). A run without a widget application has no panel to show.
void present(QPointer<PellumarApplication> application, SettingsWindowOf window, QFileDialog* panel,
             std::function<void(QFileDialog&)> chosen) {
  // The panel is allocated without an owner and deletes itself on closing, so callers must not
  // delete it.
  panel->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QFileDialog> shown(panel);
  const FilePanelPresenter presenter([application, window]() -> QWindow* {
    return application ? window(*application) : nullptr;
  });
  // The panel may already be gone when the result arrives, hence the weak pointer. On cancel
  // `chosen` is not called at all, so a caller must not wait for an answer.
  presenter.present(*panel, [shown, chosen = std::move(chosen)](int result) {
    if (shown && result == QDialog::Accepted) chosen(*shown);
  });
}

// QFileDialog is a widget and needs a QApplication; with a plain QGuiApplication, or no instance,
// the cast gives null and the answer is false.
bool canShowPanels() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

void PellumarApplication::makeTranscribePage() {
  if (!fileTranscriptions_ || transcribePage_) return;
  QPointer<PellumarApplication> self(this);
  // The lambda captures nothing so that it converts to the plain function pointer `present` takes;
  // the application is passed in at the time of showing.
  const SettingsWindowOf settingsWindow = [](PellumarApplication& application) -> QWindow* {
    return application.settingsWindow_ ? application.settingsWindow_->window() : nullptr;
  };
  TranscribeScreen::Services services;
  services.pasteboard = pipeline_ ? &pipeline_->target().pasteboard() : nullptr;
  services.fileManager = fileManager_.get();
  services.chooseRecordings = [self, settingsWindow](std::function<void(QList<QUrl>)> chosen) {
    // Unlike a cancelled panel, a run without widgets does answer, with an empty list.
    if (!canShowPanels()) return chosen({});
    auto* panel = new QFileDialog(nullptr, tr("Transcribe Recordings"));
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setNameFilters(RecordingPanelFilters::nameFilters());
    panel->setDirectory(QDir::homePath());
    panel->setLabelText(QFileDialog::Accept, tr("Transcribe"));
    present(self, settingsWindow, panel, [chosen](QFileDialog& shown) { chosen(shown.selectedUrls()); });
  };
  services.chooseExportFile = [self, settingsWindow](const QString& proposed, TranscriptExportFormat format,
                                                     std::function<void(QString)> chosen) {
    if (!canShowPanels()) return chosen({});
    auto* panel = new QFileDialog(nullptr, tr("Export Transcript"));
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    const QString extension = TranscriptExportFormats::fileExtension(format);
    // An extension of "txt" with the display name "Text" would give the filter "Text (*.txt)".
    panel->setNameFilters({tr("%1 (*.%2)").arg(TranscriptExportFormats::displayName(format), extension)});
    // A name typed without an extension gets this one: "notes" becomes "notes.txt" when the
    // extension is "txt".
    panel->setDefaultSuffix(extension);
    // The output folder may not exist yet; the panel then opens on its nearest folder.
    panel->setDirectory(QFileInfo(proposed).absolutePath());
    panel->selectFile(proposed);
    present(self, settingsWindow, panel, [chosen](QFileDialog& shown) {
      // An empty selection becomes an empty string, since constFirst must not be called on an
      // empty list.
      chosen(shown.selectedFiles().isEmpty() ? QString() : shown.selectedFiles().constFirst());
    });
  };
  services.chooseFolder = [self, settingsWindow](const QString& start, std::function<void(QString)> chosen) {
    if (!canShowPanels()) return chosen({});
    auto* panel = new QFileDialog(nullptr, tr("Save Transcripts To"));
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setDirectory(start);
    panel->setLabelText(QFileDialog::Accept, tr("Choose"));
    present(self, settingsWindow, panel, [chosen](QFileDialog& shown) {
      chosen(shown.selectedFiles().isEmpty() ? QString() : shown.selectedFiles().constFirst());
    });
  };
  services.openFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
  services.now = [] { return QDateTime::currentDateTime(); };
  // The page refers to the transcriptions and the defaults, so both must outlive it.
  transcribePage_ = std::make_unique<TranscribeScreen>(*fileTranscriptions_, *identityDefaults_, std::move(services));
  if (settingsWindow_) settingsWindow_->root().setTranscribePage(transcribePage_.get());
  // The engine registry is built after the page: its engines join the voice-model menu once it is.
  QPointer<TranscribeScreen> page(transcribePage_.get());
  // The engine host must exist by now, as it is used unchecked. The application is the context of
  // the continuation, while the page is watched separately because it could be destroyed first.
  engineHost_->configuration().then(this, [page] {
    if (page) emit page->settingsChanged();
  });
}

}  // namespace pellumar::app
