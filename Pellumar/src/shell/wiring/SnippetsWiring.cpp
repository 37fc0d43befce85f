/*
 * Builds the snippets model and its page once, and attaches the page to the settings window if
 * there is one.
 */
#include <QPointer>

#include "shell/PellumarApplication.h"
#include "shell/files/ChosenFilePanel.h"

namespace pellumar::app {

void PellumarApplication::makeSnippets() {
  // The page keeps working on `*snippets_`, so a second call must not replace the model.
  if (snippets_) return;
  snippets_ = std::make_unique<SnippetsViewModel>(*identityDefaults_);
  QPointer<PellumarApplication> self(this);
  // The window is looked up each time a file panel is asked for, so one created after this call is
  // still found; null means no parent window.
  const auto settingsWindow = [self]() -> QWindow* {
    return self && self->settingsWindow_ ? self->settingsWindow_->window() : nullptr;
  };
  const QString filter = tr("JSON files (*.json)");
  SnippetsPage::Services services;
  services.installedApps = [] { return SnippetAppChoice::installed(); };
  // "Copy content" goes through the clipboard dictations are pasted with.
  services.pasteboard = pipeline_ ? &pipeline_->target().pasteboard() : nullptr;
  services.chooseImportFile = [settingsWindow, filter](std::function<void(QString)> chosen) {
    chooseFile({QFileDialog::AcceptOpen, tr("Import Snippets"), filter, QStringLiteral("json"), {}}, settingsWindow,
               std::move(chosen));
  };
  services.chooseExportFile = [settingsWindow, filter](const QString& proposedName, std::function<void(QString)> chosen) {
    chooseFile({QFileDialog::AcceptSave, tr("Export Snippets"), filter, QStringLiteral("json"), proposedName},
               settingsWindow, std::move(chosen));
  };
  snippetsPage_ = std::make_unique<SnippetsPage>(*snippets_, std::move(services));
  // Without a window the page is still built and kept, but it is not attached here.
  if (settingsWindow_) settingsWindow_->root().setSnippetsPage(snippetsPage_.get());
}

}  // namespace pellumar::app
