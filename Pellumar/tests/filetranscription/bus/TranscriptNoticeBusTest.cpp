#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>

#include "flow/filetranscription/FileTranscriptionNotifier.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"

// A real notification server on the private session bus this program runs on: python3-dbusmock's
// notification daemon, which records each call and sends the signals a test asks it for.
namespace pellumar::app {
namespace {

using pellumar::testing::waitUntil;

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

// The desktop's notifications with the outcome of each post counted: a post's answer is what
// tells the poster the server's number for the notice, which a second post of it then replaces.
class AnsweredPosts final : public platform::DesktopNotifications {
 public:
  explicit AnsweredPosts(platform::DesktopNotifications& desktop) : desktop_(desktop) {
    connect(&desktop_, &DesktopNotifications::noticeClicked, this, &DesktopNotifications::noticeClicked);
  }
  void post(const platform::DesktopNotice& notice, Delivery delivered) override {
    desktop_.post(notice, [this, delivered = std::move(delivered)](const std::optional<platform::NoticeNotDelivered>& failure) {
      ++answers;
      delivered(failure);
    });
  }
  int answers = 0;

 private:
  platform::DesktopNotifications& desktop_;
};

struct NotifyCall {
  QString summary;
  QString body;
  uint replacesID;
  QStringList actions;
};

class TranscriptNoticeBus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                                             QStringLiteral("notification_daemon")});
    if (!server.waitForStarted(5000)) GTEST_SKIP() << "/usr/bin/python3 cannot be started";
    // A start can take over ten seconds on a loaded machine; the wait ends once the name is there.
    const bool named = waitUntil([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value(); }, 60'000);
    if (!named) GTEST_SKIP() << "python3-dbusmock is not installed (see scripts/setup)";
  }

  void TearDown() override {
    if (server.state() != QProcess::NotRunning) {
      server.terminate();
      server.waitForFinished(5000);
    }
  }

  // The Notify calls the server has received, in order.
  std::vector<NotifyCall> notifyCalls() {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                       QStringLiteral("GetCalls"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    std::vector<NotifyCall> calls;
    if (reply.type() != QDBusMessage::ReplyMessage) return calls;
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
      quint64 time = 0;
      QString method;
      QVariantList arguments;
      list.beginStructure();
      list >> time >> method;
      list.beginArray();
      while (!list.atEnd()) {
        QDBusVariant argument;
        list >> argument;
        arguments << argument.variant();
      }
      list.endArray();
      list.endStructure();
      if (method != QStringLiteral("Notify") || arguments.size() < 5) continue;
      QStringList actions;
      if (arguments.size() > 5) {
        if (arguments.at(5).userType() == qMetaTypeId<QDBusArgument>()) {
          arguments.at(5).value<QDBusArgument>() >> actions;
        } else {
          actions = arguments.at(5).toStringList();
        }
      }
      calls.push_back({arguments.at(3).toString(), arguments.at(4).toString(), arguments.at(1).toUInt(), actions});
    }
    list.endArray();
    return calls;
  }

  void sendActionInvoked(uint id, const QString& action) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                       QStringLiteral("EmitSignal"));
    call << service << QStringLiteral("ActionInvoked") << QStringLiteral("us")
         << QVariant::fromValue(QVariantList{QVariant::fromValue(id), QVariant::fromValue(action)});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
  }

  QProcess server;
};

TEST_F(TranscriptNoticeBus, TheServerShowsTheNoticeReplacesItForTheSameTranscriptAndItsClickOpensTheTranscripts) {
  auto freedesktop = platform::makeFreedesktopNotifications();
  AnsweredPosts desktop(*freedesktop);
  int opened = 0;
  int shownInstead = 0;
  FileTranscriptionNotifier notifier(desktop, [&] { ++opened; }, [&](const QString&, const QString&) { ++shownInstead; });
  FileTranscript transcript{QUuid::createUuid(), QStringLiteral("Interview.m4a"), QStringLiteral("whisper-small"),
                            LanguageProfile::english(), TranscriptFormattingMode::clean, {}, {}, {}, 75.4,
                            QDateTime::currentDateTimeUtc()};
  notifier.transcriptReady(transcript);
  ASSERT_TRUE(waitUntil([&] { return notifyCalls().size() == 1; }, 30'000));
  const NotifyCall first = notifyCalls()[0];
  EXPECT_EQ(first.summary, QStringLiteral("Transcript ready"));
  EXPECT_EQ(first.body, QStringLiteral("Interview.m4a \u2014 01:15"));
  EXPECT_EQ(first.replacesID, 0u);
  EXPECT_TRUE(first.actions.contains(QStringLiteral("default")));

  // The template numbers its notices from 1; the second post of one transcript, made once the
  // first has its number, replaces the first.
  ASSERT_TRUE(waitUntil([&] { return desktop.answers == 1; }, 30'000));
  notifier.transcriptReady(transcript);
  ASSERT_TRUE(waitUntil([&] { return notifyCalls().size() == 2; }, 30'000));
  EXPECT_EQ(notifyCalls()[1].replacesID, 1u);

  // The server's signals arrive in the order it sent them: once the default action has opened
  // the transcript, the action before it has been handled.
  sendActionInvoked(1, QStringLiteral("dismissed-elsewhere"));
  sendActionInvoked(1, QStringLiteral("default"));
  ASSERT_TRUE(waitUntil([&] { return opened >= 1; }, 30'000));
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_EQ(opened, 1) << "only the default action opens";
  EXPECT_EQ(shownInstead, 0) << "the server took every notice";
}

// The same bus with no notification server on it: the post says so, and the notice is shown
// the other way.
TEST(TranscriptNoticeBusWithoutServer, APostThatReachesNoServerSaysSoAndTheNoticeIsShownInstead) {
  if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  if (bus->activatableServiceNames().value().contains(service)) GTEST_SKIP() << "this bus starts a notification server";
  // The server of the test before has left the bus.
  ASSERT_TRUE(waitUntil([&] { return !bus->isServiceRegistered(service).value(); }, 30'000));
  auto desktop = platform::makeFreedesktopNotifications();
  std::optional<platform::NoticeNotDelivered> failure;
  bool answered = false;
  desktop->post(platform::DesktopNotice{QStringLiteral("A"), QStringLiteral("Pellumar.test"), QStringLiteral("Title"), {}},
                [&](const std::optional<platform::NoticeNotDelivered>& outcome) {
                  failure = outcome;
                  answered = true;
                });
  ASSERT_TRUE(waitUntil([&] { return answered; }, 30'000));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, platform::NoticeNotDelivered::Kind::noServer);

  QStringList shown;
  FileTranscriptionNotifier notifier(*desktop, [] {}, [&](const QString& title, const QString& body) {
    shown << title << body;
  });
  FileTranscript transcript{QUuid::createUuid(), QStringLiteral("Interview.m4a"), QStringLiteral("whisper-small"),
                            LanguageProfile::english(), TranscriptFormattingMode::clean, {}, {}, {}, 75.4,
                            QDateTime::currentDateTimeUtc()};
  notifier.transcriptReady(transcript);
  ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }, 30'000));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Transcript ready"), QStringLiteral("Interview.m4a \u2014 01:15")}));
}

}  // namespace
}  // namespace pellumar::app
