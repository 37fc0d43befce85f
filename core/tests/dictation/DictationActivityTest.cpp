/*
 * Checks how dictation is made visible between processes through held marker files, and which
 * phases count as dictating. The rule tests give a DictationActivity a fake set of markers, then
 * publish through the one and inspect the other. A marker counts while it is held, not while its
 * file merely exists, and that difference drives most of the cases. The remaining tests cover
 * where the folder lies and the phase table.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "pellumar/core/dictation/DictationActivity.h"
#include "pellumar/testing/fakes/FakeActivityMarkers.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"

namespace pellumar {
namespace {

// What DictationActivity decides over the markers; the locks themselves are the backend's, tested
// with it (FlockActivityMarkersTest).
class DictationActivityRules : public ::testing::Test {
 protected:
  const QString folder = QStringLiteral("/support/Runtime");
  // Shared with the activity under test, so that a test can plant files, hold markers as another
  // process would, and make holds fail.
  std::shared_ptr<platform::FakeActivityMarkers> markers = std::make_shared<platform::FakeActivityMarkers>();
};

TEST_F(DictationActivityRules, OneMarkerNamedAfterTheProcessIsHeldWhilePublished) {
  DictationActivity activity(folder, markers);
  EXPECT_FALSE(activity.isActive());
  activity.publish(true);
  // A repeated publish must not take a second hold: the count below stays at 1, and one
  // publish(false) is enough to end it.
  activity.publish(true);
  EXPECT_EQ(markers->names(folder), QStringList{QStringLiteral("dictation-4242.lock")});
  EXPECT_EQ(markers->holdsOn(folder, QStringLiteral("dictation-4242.lock")), 1);
  EXPECT_TRUE(activity.isActive());
  activity.publish(false);
  activity.publish(false);
  EXPECT_EQ(markers->holdsOn(folder, QStringLiteral("dictation-4242.lock")), 0);
  EXPECT_FALSE(activity.isActive());
}

TEST_F(DictationActivityRules, AFailedHoldIsTriedAgainByTheNextPublish) {
  DictationActivity activity(folder, markers);
  markers->holdsFail = true;
  // The failure is not reported to the caller and shows only in isActive(). The activity must not
  // record itself as published here, or the next publish(true) would be skipped as a repeat.
  activity.publish(true);
  EXPECT_FALSE(activity.isActive());
  markers->holdsFail = false;
  activity.publish(true);
  EXPECT_TRUE(activity.isActive());
}

TEST_F(DictationActivityRules, OnlyHeldFilesNamedLikeMarkersCount) {
  DictationActivity activity(folder, markers);
  markers->addFile(folder, QStringLiteral("dictation-7.lock"));  // released by its process
  EXPECT_FALSE(activity.isActive());
  // Keeps the holds alive until the end of the test, so these files are rejected for their names
  // and not for being released.
  std::vector<std::unique_ptr<ActivityMarkers::Hold>> others;
  // Each name misses the pattern in one way: another prefix, another ending, no ending.
  for (const char* name : {"other-1.lock", "dictation-1.lck", "dictation-2"}) {
    others.push_back(markers->hold(folder, QString::fromLatin1(name)));
  }
  EXPECT_FALSE(activity.isActive());
  others.push_back(markers->hold(folder, QStringLiteral("dictation-8.lock")));
  EXPECT_TRUE(activity.isActive());
}

TEST_F(DictationActivityRules, TheLaunchRemovesUnheldMarkersAndTheQuitItsOwn) {
  for (const char* name : {"dictation-7.lock", "other-1.lock", "dictation-2"}) markers->addFile(folder, QString::fromLatin1(name));
  const auto living = markers->hold(folder, QStringLiteral("dictation-8.lock"));
  DictationActivity activity(folder, markers);
  activity.publish(true);

  // Only dictation-7.lock goes. dictation-8.lock and the activity's own marker are held, and the
  // other two names don't match the pattern.
  EXPECT_EQ(activity.removeMarkersOfEndedProcesses(), 1);
  QStringList names = markers->names(folder);
  // Sorted so that the comparison doesn't depend on the order in which the names are listed.
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("dictation-2"), QStringLiteral("dictation-4242.lock"),
                                QStringLiteral("dictation-8.lock"), QStringLiteral("other-1.lock")}));

  activity.removeOwnMarker();
  EXPECT_EQ(markers->holdsOn(folder, QStringLiteral("dictation-4242.lock")), 0);
  EXPECT_FALSE(markers->names(folder).contains(QStringLiteral("dictation-4242.lock")));
  // Still true because the hold on dictation-8.lock, kept in living, outlasts the removal of the
  // own marker.
  EXPECT_TRUE(activity.isActive()) << "another process still dictates";
  // Removing the own marker must also clear the published state, so that a later publish takes a
  // fresh hold.
  activity.publish(true);
  EXPECT_EQ(markers->holdsOn(folder, QStringLiteral("dictation-4242.lock")), 1);
}

TEST(DictationActivity, FolderIsRuntimeUnderTheSupportRoot) {
  platform::FakeFileLocations locations(QStringLiteral("/home/u/.local/share"));
  auto activity = DictationActivity::create(locations, BundleIdentifierPolicy::production(),
                                            std::make_shared<platform::FakeActivityMarkers>());
  ASSERT_TRUE(activity);
  EXPECT_EQ(QDir::cleanPath((*activity)->directory()), QStringLiteral("/home/u/.local/share/com.pellumar.app/Runtime"));
  // Creating the activity works out the path but must not make the folder.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/home/u/.local/share/com.pellumar.app")));

  platform::FakeFileLocations missing(unexpected(FileSystemError{FileSystemError::Kind::notFound, QStringLiteral("no home")}));
  auto failed = DictationActivity::create(missing, BundleIdentifierPolicy::production(),
                                          std::make_shared<platform::FakeActivityMarkers>());
  ASSERT_FALSE(failed);
  // The lookup error is passed on with its message, and no activity is created.
  EXPECT_EQ(failed.error().message, QStringLiteral("no home"));
}

// Idle, success and error don't count by themselves. The last two rows show that a start or stop
// under way makes idle and success count as dictating.
TEST(DictationActivity, DictatingPhasesAndFlags) {
  const struct {
    DictationPhase phase;
    bool starting;
    bool stopping;
    bool dictating;
  } cases[] = {
      {DictationPhase::idle(), false, false, false},
      {DictationPhase::listening(), false, false, true},
      {DictationPhase::transcribing(), false, false, true},
      {DictationPhase::reviewing(), false, false, true},
      {DictationPhase::inserting(), false, false, true},
      {DictationPhase::success(), false, false, false},
      {DictationPhase::error(QStringLiteral("x")), false, false, false},
      {DictationPhase::idle(), true, false, true},
      {DictationPhase::success(), false, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DictationActivity::isDictating(c.phase, c.starting, c.stopping), c.dictating)
        << static_cast<int>(c.phase.kind) << c.starting << c.stopping;
  }
}

}  // namespace
}  // namespace pellumar
