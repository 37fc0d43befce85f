#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

namespace pellumar::app {

// The application's icon in the desktop's system tray, with its menu.
class StatusItem final : public QObject {
  Q_OBJECT
 public:
  explicit StatusItem(QObject* parent = nullptr);

  // Shows the icon when the desktop has a tray; without one the application runs on, and says so.
  void show();

 signals:
  void quitRequested();

 private:
  void reportWhenEmbedded();

  QMenu menu_;
  QSystemTrayIcon icon_;
  QTimer embedPoll_;
  int embedPolls_ = 0;
};

}  // namespace pellumar::app
