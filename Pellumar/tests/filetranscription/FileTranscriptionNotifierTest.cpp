/*
 * Exercises the notifier that tells the user a file's transcript is ready, against a fake desktop
 * that records what is posted. The notifier gets the desktop, a callback that opens the
 * transcripts and a callback that shows the notice in another way. A finished transcript is posted
 * to the desktop first, and only an undelivered answer leads to the second callback. The cases
 * cover the length text, the identity of notices, clicks, refused delivery and an answer that
 * arrives after the notifier is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "filetranscription/CoordinatorRig.h"
#include "flow/filetranscription/FileTranscriptionNotifier.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/desktop/FakeDesktopNotifications.h"

namespace pellumar::app {
namespace {

using testing::ScriptedTranscriber;

struct DurationCase {
  double seconds;
  const char* text;
};

class NoticeDurations : public ::testing::TestWithParam<DurationCase> {};

TEST_P(NoticeDurations, ShowMinutesAndSecondsAndHoursFromAnHourOn) {
  EXPECT_EQ(FileTranscriptionNotifier::durationText(GetParam().seconds), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(FileTranscriptionNotifier, NoticeDurations,
                         ::testing::Values(DurationCase{59.5, "01:00"}, DurationCase{3599.5, "60:00"},
                                           DurationCase{3600, "01:00:00"}, DurationCase{75.4, "01:15"},
                                           DurationCase{3725, "01:02:05"}, DurationCase{0, "00:00"},
                                           DurationCase{-4, "00:00"},
                                           DurationCase{std::numeric_limits<double>::quiet_NaN(), "00:00"},
                                           DurationCase{std::numeric_limits<double>::infinity(), "00:00"}));

TEST(FileTranscriptionNotifier, ANoticeNamesTheFileAndItsLengthAndIsKeyedByTheTranscript) {
  pellumar::testing::FakeDesktopNotifications desktop;
  // The last callback must stay unused while the desktop takes the notice. FAIL() leaves only the
  // lambda, but it still marks the test as failed.
  FileTranscriptionNotifier notifier(desktop, [] {}, [](const QString&, const QString&) { FAIL() << "delivered"; });
  const FileTranscript first = ScriptedTranscriber::transcriptOf(QUrl::fromLocalFile(QStringLiteral("/Interview.m4a")), 75.4);
  const FileTranscript second = ScriptedTranscriber::transcriptOf(QUrl::fromLocalFile(QStringLiteral("/Talk.wav")), 3725);
  notifier.transcriptReady(first);
  notifier.transcriptReady(second);
  ASSERT_EQ(desktop.posted.size(), 2);
  EXPECT_EQ(desktop.posted[0].title, QStringLiteral("Transcript ready"));
  EXPECT_EQ(desktop.posted[0].body, QStringLiteral("Interview.m4a \u2014 01:15"));
  // The notice id is the transcript's UUID in upper case without braces, so two transcripts never
  // replace each other's notice, while the category below is shared by both.
  EXPECT_EQ(desktop.posted[0].id, first.id.toString(QUuid::WithoutBraces).toUpper());
  EXPECT_NE(desktop.posted[0].id, desktop.posted[1].id);
  EXPECT_EQ(desktop.posted[0].category, QStringLiteral("Pellumar.transcriptReady"));
  EXPECT_EQ(desktop.posted[1].category, desktop.posted[0].category);
}

TEST(FileTranscriptionNotifier, OnlyAClickOnATranscriptNoticeOpensTheTranscripts) {
  pellumar::testing::FakeDesktopNotifications desktop;
  int opened = 0;
  FileTranscriptionNotifier notifier(desktop, [&] { ++opened; }, [](const QString&, const QString&) {});
  notifier.transcriptReady(ScriptedTranscriber::transcriptOf(QUrl::fromLocalFile(QStringLiteral("/a.wav"))));
  // A click on a notice with a foreign id and category must not count as one of the notifier's
  // own.
  desktop.click(platform::DesktopNotice{QStringLiteral("other"), QStringLiteral("Other.category"), {}, {}});
  EXPECT_EQ(opened, 0);
  desktop.click(desktop.posted[0]);
  EXPECT_EQ(opened, 1);
}

TEST(FileTranscriptionNotifier, ANoticeTheDesktopDidNotTakeIsShownInsteadWithTheSameWords) {
  using Kind = platform::NoticeNotDelivered::Kind;
  for (const Kind kind : {Kind::noSessionBus, Kind::noServer, Kind::refused}) {
    SCOPED_TRACE(int(kind));
    pellumar::testing::FakeDesktopNotifications desktop;
    desktop.undelivered = platform::NoticeNotDelivered{kind, QStringLiteral("nobody owns the name")};
    QStringList shown;
    FileTranscriptionNotifier notifier(desktop, [] {}, [&](const QString& title, const QString& body) {
      shown << title + QStringLiteral(" | ") + body;
    });
    notifier.transcriptReady(ScriptedTranscriber::transcriptOf(QUrl::fromLocalFile(QStringLiteral("/Interview.m4a")), 75.4));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Transcript ready | Interview.m4a \u2014 01:15")});
    EXPECT_EQ(desktop.posted.size(), 1) << "the desktop is always asked first";
  }
}

TEST(FileTranscriptionNotifier, ADeliveryAnsweredAfterTheNotifierWentAwayShowsNothing) {
  // A desktop that answers later, as the bus does.
  class LateDesktop final : public platform::DesktopNotifications {
   public:
    // Keeps the answer callback instead of running it, so the test decides when the delivery is
    // answered.
    void post(const platform::DesktopNotice&, Delivery delivered) override { pending = std::move(delivered); }
    Delivery pending;
  } desktop;
  int shown = 0;
  {
    // The inner scope ends the notifier's life while the desktop and the counter live on, so the
    // callback is run with its notifier already gone.
    FileTranscriptionNotifier notifier(desktop, [] {}, [&](const QString&, const QString&) { ++shown; });
    notifier.transcriptReady(ScriptedTranscriber::transcriptOf(QUrl::fromLocalFile(QStringLiteral("/a.wav"))));
  }
  // Without a kept callback the count of 0 below would prove nothing.
  ASSERT_TRUE(desktop.pending);
  desktop.pending(platform::NoticeNotDelivered{platform::NoticeNotDelivered::Kind::noServer, {}});
  EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace pellumar::app
