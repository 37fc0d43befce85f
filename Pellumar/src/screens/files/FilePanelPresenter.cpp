/*
 * Shows a file panel without blocking, attached to the settings window or on its own, and reports
 * the result through a callback or a future.
 */
#include "screens/files/FilePanelPresenter.h"

#include <QFileDialog>
#include <QPromise>
#include <QWindow>
#include <memory>

namespace pellumar {

FilePanelPresenter::FilePanelPresenter(std::function<QWindow*()> settingsWindow)
    : settingsWindow_(std::move(settingsWindow)) {}

void FilePanelPresenter::present(QFileDialog& panel, std::function<void(int result)> completion) const {
  QWindow* host = settingsWindow_ ? settingsWindow_() : nullptr;
  const bool attached = host && host->isVisible() && host->isActive();
  panel.setWindowFlag(Qt::WindowStaysOnTopHint, !attached);
  panel.setWindowModality(attached ? Qt::WindowModal : Qt::NonModal);
  // The panel's own window exists from here on, so that it can name its host.
  panel.winId();
  // `windowHandle` is null until `winId` has created the native window. The null parent also
  // clears a host left from an earlier showing.
  panel.windowHandle()->setTransientParent(attached ? host : nullptr);
  // Connected for one signal, so showing the same panel again does not call an earlier completion.
  QObject::connect(&panel, &QDialog::finished, &panel, std::move(completion), Qt::SingleShotConnection);
  panel.show();
  panel.raise();
  panel.activateWindow();
}

QFuture<int> FilePanelPresenter::present(QFileDialog& panel) const {
  // Shared because `std::function` needs a copyable callable and `QPromise` can only be moved.
  auto promise = std::make_shared<QPromise<int>>();
  promise->start();
  present(panel, [promise](int result) {
    promise->addResult(result);
    promise->finish();
  });
  return promise->future();
}

}  // namespace pellumar
