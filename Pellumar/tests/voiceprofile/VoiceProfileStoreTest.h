#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <memory>

#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar::app::testing {

// A real store in a temporary folder, and the learning switches, with the few ways the tests fill
// the store behind the model's back.
class VoiceProfileStoreTest : public ::testing::Test {
 protected:
  storage::DictationVault& vault() {
    store.completeOpening();
    if (!store.vault) store.resolveVault([](auto) {});
    return *store.vault;
  }
  // A saved dictation of `text`, `minute` minutes into the history.
  void dictation(const QString& text, int minute) {
    const QUuid id = QUuid::createUuid();
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'000'000 + 60 * minute);
    ASSERT_TRUE(vault().begin({id, at, QStringLiteral("en"), QStringLiteral("whisper-base"), std::nullopt, std::nullopt,
                               storage::DictationCategory::other, vault().recoveryAudioPath(id)}));
    ASSERT_TRUE(vault().markTranscribing(id, 3));
    ASSERT_TRUE(vault().storeTranscript(id, text, text, at.addSecs(3), 0, false, 1));
  }
  void addWord(const QString& text, CorrectionLanguageScope scope = CorrectionLanguageScope::all) {
    ASSERT_TRUE(vault().addDictionaryTerm(text, scope, QUuid::createUuid(), QDateTime::currentDateTime()));
  }
  void addRule(const QString& heard, const QString& written, CorrectionRuleOrigin origin = CorrectionRuleOrigin::manual,
               CorrectionLanguageScope scope = CorrectionLanguageScope::all) {
    ASSERT_TRUE(vault().addCorrectionRule(heard, written, scope, QUuid::createUuid(), QDateTime::currentDateTime(), origin));
  }

  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  TemporaryHistoryAccess store;
};

}  // namespace pellumar::app::testing
