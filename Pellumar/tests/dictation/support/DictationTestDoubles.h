/*
 * Stands in for the engines, the history store and the reads of the focused application while a
 * dictation is tested. Engine configuration and field reads are kept as callbacks that the test
 * runs when it chooses, so it can try late or reordered answers. The history store is a real one
 * and answers within the call unless its opening is held.
 */
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "flow/dictation/transcript/DictationEngineHost.h"
#include "dictation/support/InlineHistoryAccess.h"
#include "flow/dictation/target/FocusedFieldSource.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"

namespace pellumar::app::testing {

// An engine host with one English-capable engine once configured.
class StubEngineHost final : public DictationEngineHost {
 public:
  explicit StubEngineHost(bool configured = true) {
    if (configured) configure();
  }
  std::shared_ptr<const EngineRegistry> engineRegistry() const override { return registry; }
  // Kept until completeConfiguration() runs it; a second request before that replaces the first,
  // whose callback is then not called.
  void configureEngines(std::function<void()> done) override { pendingConfiguration = std::move(done); }
  void warmUpEngines() override { ++warmUps; }
  void scheduleIdleUnload() override { ++idleUnloads; }

  void configure() {
    // DictationFinishingRig::engine() casts the first engine to FakeSpeechEngine, so an engine of
    // this type has to stay in front.
    auto engine = std::make_shared<platform::FakeSpeechEngine>(platform::FakeSpeechEngine::descriptorFor(QStringLiteral("whisper-base")));
    registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{engine},
                                                QStringList{QStringLiteral("whisper-base")});
  }
  // Needs a pending request, since calling an empty std::function throws. The registry is in place
  // before the callback runs, and the slot is emptied first, so the callback may ask for
  // configuration again.
  void completeConfiguration() {
    configure();
    std::exchange(pendingConfiguration, nullptr)();
  }

  std::shared_ptr<const EngineRegistry> registry;
  std::function<void()> pendingConfiguration;
  int warmUps = 0;
  int idleUnloads = 0;
};

// A real history store in a temporary folder, opened when first asked for. With `holdOpening`
// the opening answers only when the test says so.
class TemporaryHistoryAccess final : public InlineHistoryAccess {
 public:
  TemporaryHistoryAccess() {
    QDir().mkpath(dir.path() + QStringLiteral("/Recovery"));
    QDir().mkpath(dir.path() + QStringLiteral("/Data"));
  }
  void resolveVault(std::function<void(Expected<storage::DictationVault*, storage::VaultError>)> done) override {
    pending.push_back(std::move(done));
    if (!holdOpening) completeOpening();
  }
  storage::DictationVault* openVault() const override { return vault.get(); }

  void completeOpening() {
    while (!pending.empty()) {
      auto done = std::move(pending.front());
      // Taken off the queue before it is called, so a callback that asks for the store again
      // neither runs twice nor loses the new request.
      pending.pop_front();
      if (!vault) {
        auto opened = storage::DictationVault::open(
            dir.path() + QStringLiteral("/Data/Pellumar.sqlite"), dir.path() + QStringLiteral("/Recovery"), std::nullopt,
            std::make_shared<storage::SecretStoreVaultKeyProvider>(secretStore, QStringLiteral("com.pellumar.app.tests"),
                                                                QStringLiteral("history")));
        // A failed opening answers this request alone; `vault` stays null, so the next one in the
        // queue tries to open it afresh.
        if (!opened) {
          done(unexpected(opened.error()));
          continue;
        }
        vault = std::move(*opened);
      }
      done(vault.get());
    }
  }

  // Declared before `vault` and so destroyed after it: the folder is removed once the store is
  // gone.
  QTemporaryDir dir;
  std::shared_ptr<platform::FakeSecretStore> secretStore = std::make_shared<platform::FakeSecretStore>();
  std::unique_ptr<storage::DictationVault> vault;
  bool holdOpening = false;
  std::deque<std::function<void(Expected<storage::DictationVault*, storage::VaultError>)>> pending;
};

// Field and window reads that answer when the test delivers them.
class ScriptedFieldSource final : public FocusedFieldSource {
 public:
  DictationDestination destinationForHost(const std::optional<QString>&) const override { return hostDestination; }
  // Ignores which application is meant. Callbacks stay in the list after the test has run them, so
  // a later read is found by its position.
  void readFocusedField(std::optional<qint64>, std::optional<QString>, std::function<void(FocusedFieldSnapshot)> done) override {
    fieldReads.push_back(std::move(done));
  }
  void gatherWindowContext(std::optional<qint64>, DictationDestination,
                           std::function<void(DictationContext)> done) override {
    contextReads.push_back(std::move(done));
  }
  void matchApplications(QString windowName, QStringList chosen, std::function<void(QStringList)> done) override {
    applicationMatches.push_back({std::move(windowName), std::move(chosen), std::move(done)});
  }
  struct ApplicationMatch {
    QString windowName;
    QStringList chosen;
    std::function<void(QStringList)> done;
  };

  DictationDestination hostDestination = DictationDestination::prose;
  std::vector<std::function<void(FocusedFieldSnapshot)>> fieldReads;
  std::vector<std::function<void(DictationContext)>> contextReads;
  std::vector<ApplicationMatch> applicationMatches;
};

}  // namespace pellumar::app::testing
