#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

namespace pellumar::platform {

// Whether the desktop's portal lets an application have a shortcut of its own. Known only once
// the portal answered: Debian's portal service has the interface only where the desktop's own
// backend implements it, so it is asked at run time, never guessed from the desktop's name.
enum class GlobalShortcutsAvailability { unknown, available, absent };

// The desktop's GlobalShortcuts portal (org.freedesktop.portal.GlobalShortcuts): one session
// whose shortcuts the user binds in the desktop's own settings, told back as Activated and
// Deactivated signals. Main thread, with its event loop.
class GlobalShortcutsPortal final : public QObject {
  Q_OBJECT

 public:
  struct Shortcut {
    QString id;
    QString description;
    // The keys offered to the user, in the portal's form ("CTRL+ALT+D"); the desktop decides.
    QString preferredTrigger;
  };

  explicit GlobalShortcutsPortal(QDBusConnection bus, QObject* parent = nullptr);

  GlobalShortcutsAvailability availability() const { return availability_; }
  // Asks the portal whether it has the interface; the answer comes as `availabilityChanged`.
  void check();
  // Creates the session and asks the desktop to bind the shortcuts; `bound` tells the outcome.
  // Needs `available`. The desktop's question may rightly stay open for minutes, so a bind is never
  // timed out; a bind asked while one is still pending closes that request (the desktop takes its
  // question down) and sends the new shortcuts in its place: the user answers for the current list,
  // not for one already replaced, and the replaced bind tells nothing. A portal that leaves the bus
  // while a bind is pending ends it as failed.
  void bind(const QList<Shortcut>& shortcuts);

 Q_SIGNALS:
  void availabilityChanged(pellumar::platform::GlobalShortcutsAvailability availability);
  void bound(bool succeeded);
  // `timestampMs` is the desktop's time of the key event, in milliseconds on a clock of its own
  // (0 when it gave none): only the difference between two of them means anything.
  void activated(const QString& id, quint64 timestampMs);
  void deactivated(const QString& id, quint64 timestampMs);

 private Q_SLOTS:
  void requestAnswered(const QDBusMessage& message);
  void shortcutSignal(const QDBusMessage& message);
  void portalLeft();

 private:
  void callBind();
  void listen(const QString& path);
  // Takes the pending request back from the portal, if there is one.
  void closePendingRequest();
  // The pending bind failed: nothing is bound.
  void bindFailed();

  QDBusConnection bus_;
  QDBusServiceWatcher portalOwner_;
  GlobalShortcutsAvailability availability_ = GlobalShortcutsAvailability::unknown;
  QList<Shortcut> shortcuts_;
  QString session_;
  QString pendingRequest_;
  bool binding_ = false;
};

}  // namespace pellumar::platform
