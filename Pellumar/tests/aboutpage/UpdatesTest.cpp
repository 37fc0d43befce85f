// The updater's side of the application: the stored choices it reads and writes, the checks the
// user asks for, the alerts it shows, and the update model the About page mirrors it through.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/updates/UpdatePreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/fakes/updates/FakeApplicationUpdater.h"
#include "screens/updates/AppUpdater.h"
#include "screens/updates/UpdatesViewModel.h"

namespace pellumar::app {
namespace {

using pellumar::testing::FakeApplicationUpdater;

// The fixture shares one store and one script with the updaters it makes. A test steers the fake
// through the script and reads from it what the updater did, and a second updater made from the
// same store stands for the next start of the application.
class UpdatesTest : public ::testing::Test {
 protected:
  // Returns an updater that has not been started; a test calls start() itself or lets a check do
  // it. Without an argument it uses the fake. The script member is read at the time of the call,
  // so a test that wants another script has to replace it first.
  std::unique_ptr<AppUpdater> makeUpdater(platform::MakeApplicationUpdater make = {}) {
    AppUpdater::Services services;
    services.defaults = store;
    services.makeUpdater = make ? std::move(make) : FakeApplicationUpdater::maker(script);
    // The hook counts through this, so an updater must not outlive the fixture. The tests keep
    // their updaters in local variables, which are gone before it.
    services.presentAlertHost = [this] { ++hostPresentations; };
    return std::make_unique<AppUpdater>(std::move(services));
  }
  // An updater with no updater of this system behind it, for the alerts alone.
  AppUpdater::Services alertsOnly() {
    AppUpdater::Services services;
    services.defaults = store;
    pellumar::testing::setInert(services.presentAlertHost);
    return services;
  }

  std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<FakeApplicationUpdater::Script> script = std::make_shared<FakeApplicationUpdater::Script>();
  int hostPresentations = 0;
};

TEST_F(UpdatesTest, TheAllowedChannelsAreBetaOnlyForTheStoredTextBeta) {
  struct Case {
    std::optional<QString> stored;
    QSet<QString> allowed;
  };
  // One updater serves all the rows while the store changes underneath it, so allowedChannels has
  // to read the store at each call and not keep the answer from its construction. "Beta" gives an
  // empty set because the comparison is case-sensitive.
  const auto updater = makeUpdater();
  for (const Case& row : std::vector<Case>{{std::nullopt, {}}, {QStringLiteral("beta"), {QStringLiteral("beta")}},
                                           {QStringLiteral("Beta"), {}}}) {
    // An absent key is a case of its own, so the row without a text removes the key and does not
    // store an empty one.
    if (row.stored) store->setString(UpdatePreferences::channelKey, *row.stored);
    else store->removeObject(UpdatePreferences::channelKey);
    EXPECT_EQ(updater->allowedChannels(), row.allowed) << row.stored.value_or(QStringLiteral("absent")).toStdString();
  }
}

TEST_F(UpdatesTest, AutomaticChecksSwitchedOffAreStoredAndWhatTheNextStartReads) {
  {
    const auto updater = makeUpdater();
    updater->start();
    EXPECT_TRUE(script->automatic) << "on until switched off";
    UpdatesViewModel model(*updater, QStringLiteral("1.4.2"), QStringLiteral("412"));
    EXPECT_TRUE(model.automaticEnabled());
    model.setAutomaticEnabled(false);
    EXPECT_FALSE(model.automaticEnabled());
    EXPECT_FALSE(script->automatic) << "the running updater's flag follows";
    // The key is written out here and not taken from a constant, so renaming it would fail this
    // test. Installations that have already stored their choice under this name depend on it.
    EXPECT_EQ(store->boolValue(QStringLiteral("Pellumar.updates.automatic")), false);
  }
  // The flag is put back to true, so the false expected after next->start() must come from the
  // second updater applying the stored choice and cannot be left over from the first.
  script->automatic = true;
  const auto next = makeUpdater();
  EXPECT_FALSE(next->automaticallyCheckForUpdates());
  next->start();
  EXPECT_FALSE(script->automatic);
  EXPECT_FALSE(UpdatesViewModel(*next, {}, {}).automaticEnabled());
}

TEST_F(UpdatesTest, TwoQuickChecksStartOneAndTheButtonWaitsForTheCycleToEnd) {
  const auto updater = makeUpdater();
  UpdatesViewModel model(*updater, {}, {});
  // Both calls come before the event loop turns. The first starts the updater and marks the update
  // as in progress; the second must add neither another start nor another check, so one check in
  // all runs once the events are processed.
  updater->checkForUpdates();
  updater->checkForUpdates();
  EXPECT_EQ(script->starts, 1) << "the first check starts the updater";
  EXPECT_EQ(script->checks, 0) << "the check runs on a later turn of the event loop";
  QCoreApplication::processEvents();
  EXPECT_EQ(script->checks, 1);
  EXPECT_TRUE(model.updateInProgress());

  // The date is set before the cycle is reported as finished, so it is there when the model
  // catches up. The model must show it after the events are processed.
  script->lastCheck = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
  ASSERT_TRUE(script->made);
  script->made->delegate().updateCycleFinished(std::nullopt);
  QCoreApplication::processEvents();
  EXPECT_FALSE(model.updateInProgress());
  EXPECT_EQ(model.lastCheck(), script->lastCheck);
  // This cycle ends with an abort instead of a finish. No events are processed before the last
  // expectation, so updateAborted has to clear the progress flag during the call itself.
  updater->checkForUpdates();
  script->made->delegate().updateAborted({QStringLiteral("cancelled"), {}});
  EXPECT_FALSE(updater->updateInProgress());
}

TEST_F(UpdatesTest, ACheckThatCannotRunOrAnUpdaterThatCannotStartDoesNothing) {
  script->startFailure = platform::UpdaterError{QStringLiteral("no feed"), {}};
  auto updater = makeUpdater();
  updater->start();
  EXPECT_FALSE(updater->hasStarted());
  updater->checkForUpdates();
  // One start comes from start() and one from checkForUpdates(). A failed start leaves the updater
  // not started, so the next check may try again.
  EXPECT_EQ(script->starts, 2) << "the user's check tries the start again";
  EXPECT_FALSE(updater->updateInProgress());

  // Now the start succeeds but the updater refuses to check. It counts as started, yet no progress
  // may be shown, since no cycle would follow to end it. Processing the events proves that no
  // check was left in the queue.
  script->startFailure.reset();
  script->canCheck = false;
  updater->checkForUpdates();
  EXPECT_TRUE(updater->hasStarted());
  EXPECT_FALSE(updater->updateInProgress());
  QCoreApplication::processEvents();
  EXPECT_EQ(script->checks, 0);
}

// The automatic switch means something only to an updater that looks by itself; the one of this
// system never does, so the About page has no switch to show.
TEST_F(UpdatesTest, TheAutomaticSwitchIsOfferedOnlyByAStartedUpdaterThatChecksInTheBackground) {
  struct Case {
    const char* what;
    bool useSystemUpdater;
    bool checksInBackground;
    bool startFails;
    bool offered;
  };
  // The switch is offered only when the updater both started and checks by itself. In the third
  // row the script says that it checks in the background, but the failed start must still keep the
  // answer at false.
  const Case cases[] = {
      {"an updater that checks by itself", false, true, false, true},
      {"an updater that never checks by itself", false, false, false, false},
      {"an updater that could not start", false, true, true, false},
      {"the updater of this system", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new script for each row keeps a start failure from reaching the next one. It must be in
    // place before makeUpdater(), which hands the current script to the fake.
    script = std::make_shared<FakeApplicationUpdater::Script>();
    script->checksInBackground = c.checksInBackground;
    if (c.startFails) script->startFailure = platform::UpdaterError{QStringLiteral("no feed"), {}};
    const auto updater =
        c.useSystemUpdater ? makeUpdater(platform::makeUnavailableApplicationUpdater) : makeUpdater();
    UpdatesViewModel model(*updater, {}, {});
    EXPECT_FALSE(model.automaticAvailable()) << "not before the updater has started";
    updater->start();
    // The model is read after a turn of the event loop, so that it can take over the state that
    // start() has just changed.
    QCoreApplication::processEvents();
    EXPECT_EQ(updater->checksInBackground(), c.offered);
    EXPECT_EQ(model.automaticAvailable(), c.offered);
  }
}

TEST_F(UpdatesTest, OnThisSystemACheckShowsTheUpdateErrorAlertAndEndsWhenItIsDismissed) {
  const auto updater = makeUpdater(platform::makeUnavailableApplicationUpdater);
  UpdatesViewModel model(*updater, {}, {});
  updater->start();
  updater->checkForUpdates();
  QCoreApplication::processEvents();
  ASSERT_TRUE(updater->alert());
  EXPECT_EQ(*updater->alert(),
            (UpdateAlert{QStringLiteral("Update Error!"),
                         QStringLiteral("Updates are not available on this system. Install a newer Pellumar the way you "
                                        "installed this one."),
                         QStringLiteral("OK")}));
  // The host is asked once to present the alert. The update then stays in progress until
  // acknowledgeAlert(), so the button that starts a check stays off while the alert is open.
  EXPECT_EQ(hostPresentations, 1);
  EXPECT_TRUE(model.updateInProgress());
  updater->acknowledgeAlert();
  QCoreApplication::processEvents();
  EXPECT_FALSE(updater->showsAlert());
  EXPECT_FALSE(model.updateInProgress());
  EXPECT_EQ(model.lastCheck(), std::nullopt) << "no feed was asked";
}

TEST_F(UpdatesTest, TheDriversAlertsSayWhatTheUpdaterFound) {
  struct Case {
    const char* what;
    std::function<void(platform::ApplicationUpdaterUserDriver&, std::function<void()>)> show;
    std::optional<UpdateAlert> shown;
  };
  const platform::UpdaterError plain{QStringLiteral("The feed could not be read."), {}};
  const platform::UpdaterError suggesting{QStringLiteral("No connection."), QStringLiteral("Try again later.")};
  // The rows show how an error fills an alert. Without a suggestion the title is the general
  // "Update Error!" and the description is the text; with one, the description moves up to the
  // title and the suggestion becomes the text. The lambdas hold the two errors by reference, so
  // these must live as long as the rows.
  const std::vector<Case> rows{
      {"error without suggestion", [&](auto& d, auto ack) { d.showUpdaterError(plain, ack); },
       UpdateAlert{QStringLiteral("Update Error!"), plain.description, QStringLiteral("OK")}},
      {"error with suggestion", [&](auto& d, auto ack) { d.showUpdaterError(suggesting, ack); },
       UpdateAlert{suggesting.description, suggesting.recoverySuggestion, QStringLiteral("OK")}},
      {"no update found", [&](auto& d, auto ack) { d.showUpdateNotFound(suggesting, ack); },
       UpdateAlert{suggesting.description, suggesting.recoverySuggestion, QStringLiteral("OK")}},
      {"installed", [&](auto& d, auto ack) { d.showUpdateInstalled(false, ack); },
       UpdateAlert{QStringLiteral("Update Installed"), QStringLiteral("Pellumar has been updated."), QStringLiteral("OK")}},
      {"installed by a relaunch", [&](auto& d, auto ack) { d.showUpdateInstalled(true, ack); }, std::nullopt},
  };
  for (const Case& row : rows) {
    AppUpdater updater(alertsOnly());
    AppUpdateUserDriver driver(updater);
    int acknowledged = 0;
    row.show(driver, [&] { ++acknowledged; });
    EXPECT_EQ(updater.alert(), row.shown) << row.what;
    // This is called even for the relaunch row, which shows no alert, and must do no harm there.
    // The acknowledgement has to arrive exactly once in each case, because the updater's side
    // waits for it before it goes on.
    updater.acknowledgeAlert();
    EXPECT_EQ(acknowledged, 1) << row.what;
  }
}

TEST_F(UpdatesTest, AlertsAreShownOneAfterAnother) {
  AppUpdater updater(alertsOnly());
  QStringList acknowledged;
  // The second alert waits while the first is shown. Each acknowledgement runs only the callback
  // of the alert on show and then brings up the next, so the callbacks run in the order in which
  // the alerts were presented.
  updater.presentUpdateAlert({QStringLiteral("first"), {}, QStringLiteral("OK")}, [&] { acknowledged << "first"; });
  updater.presentUpdateAlert({QStringLiteral("second"), {}, QStringLiteral("OK")}, [&] { acknowledged << "second"; });
  EXPECT_EQ(updater.alertMessage(), QStringLiteral("first"));
  updater.acknowledgeAlert();
  EXPECT_EQ(updater.alertMessage(), QStringLiteral("second"));
  updater.acknowledgeAlert();
  EXPECT_FALSE(updater.showsAlert());
  EXPECT_EQ(acknowledged, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(UpdatesViewModelTest, ABuildThatNamesNoVersionOrBuildShowsTheDefaults) {
  EXPECT_EQ(UpdatesViewModel::versionOrDefault({}), QStringLiteral("0.0.0"));
  EXPECT_EQ(UpdatesViewModel::buildOrDefault({}), QStringLiteral("0"));
  EXPECT_EQ(UpdatesViewModel::versionOrDefault(QStringLiteral("1.4.2")), QStringLiteral("1.4.2"));
  // This build names both: the project's version and the checkout's commit count.
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+$)")).match(UpdatesViewModel::bundleVersion()).hasMatch())
      << UpdatesViewModel::bundleVersion().toStdString();
  // The default "0.0.0" would match the pattern above as well, so only this line shows that the
  // build really carries a version.
  EXPECT_NE(UpdatesViewModel::bundleVersion(), QStringLiteral("0.0.0"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+$)")).match(UpdatesViewModel::bundleBuild()).hasMatch());
}

}  // namespace
}  // namespace pellumar::app
