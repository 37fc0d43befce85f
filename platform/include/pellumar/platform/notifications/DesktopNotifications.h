#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace pellumar::platform {

// A notice for the desktop's notification list. `id` is the application's own: posting another
// notice with the same id replaces the first. `category` groups the application's notices.
struct DesktopNotice {
  QString id;
  QString category;
  QString title;
  QString body;
};

// Why a notice did not reach the desktop's notification list.
struct NoticeNotDelivered {
  enum class Kind {
    // The application runs without a session bus.
    noSessionBus,
    // No notification server is on the session bus.
    noServer,
    // The server answered the notice with an error.
    refused,
  };
  Kind kind = Kind::noServer;
  // The bus's own words, for the log.
  QString detail;
};

// The desktop's notifications: notices that appear in its list, and the user's click on one.
// Lives on the main thread, whose event loop delivers the clicks.
class DesktopNotifications : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Called once, on the main thread, with the outcome of a post: none when the desktop took the
  // notice, else why it did not. It may come before post() returns.
  using Delivery = std::function<void(const std::optional<NoticeNotDelivered>& failure)>;

  // Shows the notice in the desktop's list and tells `delivered` whether it got there.
  virtual void post(const DesktopNotice& notice, Delivery delivered) = 0;

 signals:
  // The user clicked the notice itself (its default action).
  void noticeClicked(const QString& id, const QString& category);
};

// The org.freedesktop.Notifications service on the session bus. Without a session bus, or with
// no service on it, a notice is not delivered and its post says so.
std::unique_ptr<DesktopNotifications> makeFreedesktopNotifications();

}  // namespace pellumar::platform
