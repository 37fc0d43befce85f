/*
 * Builds the usage-statistics retention model and the Privacy, Insertions and About pages, then
 * hands the three pages to the settings window. Retention reads and writes go through the
 * history's store: the first function passed to onStore works on the opened store, and the second
 * passes its result to the caller's answer. Callbacks that need the application hold it through a
 * QPointer and check it before use, because a page may call them late.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QPointer>
#include <QTimer>

#include "screens/aboutpage/DiagnosticReport.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/language/SystemPreferredLanguages.h"
#include "pellumar/storage/vault/VaultError.h"
#include "screens/privacypage/UsageStatsRetention.h"
#include "shell/PellumarApplication.h"

#ifndef PELLUMAR_SITE
// A build may define its own value; it has to be a string literal, since QStringLiteral takes it
// below.
#define PELLUMAR_SITE "https://pellumar.app"
#endif

namespace pellumar::app {

namespace {
using Answer = UsageStatsRetention::Answer;

// The choice, or why the store could not tell it, from work on the store's queue.
struct RetentionAnswer {
  // Read this together with `failure`: after a failed read it is false, and after a failed write
  // it is the opposite of what was asked for.
  bool enabled = false;
  std::optional<QString> failure;
};
}  // namespace

// Both callbacks capture the history as a plain pointer, so it must outlive every use of the
// returned model.
std::unique_ptr<UsageStatsRetention> PellumarApplication::makeUsageStatsRetention() {
  UsageStatsRetention::Services services;
  DictationHistoryAccess* history = history_.get();
  services.read = [history](Answer answer) {
    history->onStore(
        [](const DictationHistoryAccess::OpenedStore& opened) -> RetentionAnswer {
          if (!opened) return {false, storage::describe(opened.error())};
          auto enabled = (*opened)->usageMetadataRetentionEnabled();
          if (!enabled) return {false, storage::describe(enabled.error())};
          return {*enabled, std::nullopt};
        },
        [answer](RetentionAnswer result) { answer(result.enabled, result.failure); });
  };
  services.write = [history](bool enabled, Answer answer) {
    history->onStore(
        [enabled](const DictationHistoryAccess::OpenedStore& opened) -> RetentionAnswer {
          // A failed write answers with the negated request, so the switch can fall back. Asking
          // for true and failing gives false plus the error text; that equals the stored value
          // only if the request was a real change.
          if (!opened) return {!enabled, storage::describe(opened.error())};
          if (auto set = (*opened)->setUsageMetadataRetentionEnabled(enabled, QDateTime::currentDateTimeUtc()); !set)
            return {!enabled, storage::describe(set.error())};
          return {enabled, std::nullopt};
        },
        [answer](RetentionAnswer result) { answer(result.enabled, result.failure); });
  };
  return std::make_unique<UsageStatsRetention>(std::move(services));
}

void PellumarApplication::showPrivacyPagesInSettingsWindow() {
  // The history view model is dereferenced below, so nothing is built without it. The retention
  // model is made once and kept, as the page holds only a plain pointer to it.
  if (!settingsWindow_ || !historyViewModel_) return;
  if (!usageStats_) usageStats_ = makeUsageStatsRetention();
  QPointer<PellumarApplication> self(this);

  PrivacyScreen::Services privacy;
  // These pointers are read now: a view model not made yet is passed as null, and one made later
  // does not reach this page.
  privacy.voiceProfile = voiceProfile_.get();
  privacy.models = modelManager_.get();
  privacy.usageStats = usageStats_.get();
  privacy.openModels = [self] {
    if (self && self->settingsWindow_) self->settingsWindow_->root().openModels();
  };
  privacy.dictationIsIdle = [self] {
    // Both conditions must hold, and a destroyed application counts as not idle.
    return self && self->state_->phase().kind == DictationPhase::Kind::idle && !self->isDictationUnderWay();
  };
  // The Transcribe list, once there is one, joins `moreToErase`, so that "Deleted" waits for it.
  privacy.didEraseEverything = [self] {
    if (self) self->settingsNotifications_.postDidEraseEverything();
  };
  auto privacyPage = std::make_unique<PrivacyScreen>(*historyViewModel_, std::move(privacy));
  // The page is the connection's context object, so the connection ends with it and the captured
  // pointer stays valid. Moving the unique_ptr below does not change the page's address.
  connect(state_.get(), &AppState::changed, privacyPage.get(),
          [page = privacyPage.get()] { page->dictationActivityChanged(); });

  auto insertions = std::make_unique<InsertionsScreen>(InsertionsScreen::Services{*identityDefaults_, desktopApplications()});

  AboutScreen::Services about;
  about.version = UpdatesViewModel::bundleVersion();
  about.build = UpdatesViewModel::bundleBuild();
  about.updates = updatesViewModel_.get();
  about.site = QUrl(QStringLiteral(PELLUMAR_SITE));
  // The report goes on the clipboard dictations are pasted with.
  about.pasteboard = pipeline_ ? &pipeline_->target().pasteboard() : nullptr;
  // Version and build are copied into the callback, because `about` is a local that is moved away
  // before a report is asked for.
  about.report = [self, version = about.version, build = about.build] {
    if (!self) return QString();
    DiagnosticReport::Facts facts;
    facts.version = version;
    facts.build = build;
    DiagnosticReport::addThisComputer(facts);
    facts.interfaceLanguage = platform::SystemPreferredLanguages().interfaceLanguage();
    // Without the settings model, the microphone and accessibility facts keep their default
    // values.
    if (self->settings_) {
      facts.microphone = self->settings_->microphoneStatus();
      facts.accessibilityAllowed = self->settings_->accessibilityStatus() == PermissionStatus::allowed;
    }
    // The locations given to the word check are preferred, with the XDG folders as the fallback.
    // The models folder is left unset if it cannot be resolved.
    const auto locations =
        self->modelLocations_ ? self->modelLocations_
                              : std::shared_ptr<const FileLocations>(std::make_shared<const platform::XdgFileLocations>());
    if (const auto folder = VerifiedModelCatalog::modelsDirectory(*locations)) facts.modelsFolder = *folder;
    facts.tensorSummaries = self->tensorSummaries_();
    return DiagnosticReport::make(facts, *self->identityDefaults_);
  };
  about.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  about.releaseHistory = [] { return ReleaseNotes::bundledHistory(); };
  // The "Copied" label's wait; the page checks on its own that it is still there.
  about.schedule = [self](int milliseconds, std::function<void()> work) {
    // The application is the timer's context object, so work still waiting when it is destroyed
    // does not run.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, self.data(), std::move(work));
  };
  settingsWindow_->usePrivacyPages(std::move(privacyPage), std::move(insertions),
                                   std::make_unique<AboutScreen>(std::move(about)));
}

}  // namespace pellumar::app
