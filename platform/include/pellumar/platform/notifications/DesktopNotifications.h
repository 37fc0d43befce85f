#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace pellumar::platform {

// A notice for the desktop's notification list. `id` is the application's own: posting another
// notice with the same id replaces the first. `category` groups the application's notices.
struct DesktopNotice {
  QString id;
  QString category;
  QString title;
  QString body;
};

// The desktop's notifications: notices that appear in its list, and the user's click on one.
// Lives on the main thread, whose event loop delivers the clicks.
class DesktopNotifications : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Shows the notice; a desktop without a notification service drops it without a word.
  virtual void post(const DesktopNotice& notice) = 0;

 signals:
  // The user clicked the notice itself (its default action).
  void noticeClicked(const QString& id, const QString& category);
};

// The org.freedesktop.Notifications service on the session bus. Without a session bus, or with
// no service on it, notices are dropped.
std::unique_ptr<DesktopNotifications> makeFreedesktopNotifications();

}  // namespace pellumar::platform
