#include "pellumar/storage/vault/AudioHistoryRetention.h"

#include <gtest/gtest.h>

#include <set>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

using testing::draftFor;
using testing::fakeWav;
using testing::writeBytes;

// A finished dictation's recording, and one archived long before: what the archive holds after
// the dictation's bookkeeping, with the audio history off and on.
TEST(AudioHistoryRetention, AFinishedRecordingIsArchivedOnlyWithTheAudioHistoryOnAndTheLimitsFollow) {
  struct Case {
    const char* name;
    bool enabled;
    bool archived;   // the finished dictation's recording is in the archive
    bool oldStays;   // the recording archived 40 days ago is still there
  };
  const Case cases[] = {
      {"audio history off", false, false, true},
      {"audio history on", true, true, false},
  };
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TemporaryVaultRoot root;
    auto opened = root.open();
    ASSERT_TRUE(opened);
    auto& vault = **opened;
    InMemorySettingsStore settings;
    AudioHistoryPreferences audio(settings);
    audio.setEnabled(c.enabled);

    const QUuid old = QUuid::createUuid();
    ASSERT_TRUE(vault.begin(draftFor(vault, old, now.addDays(-40).toSecsSinceEpoch())));
    writeBytes(vault.recoveryAudioPath(old), fakeWav);
    ASSERT_TRUE(vault.archiveRecording(old, QUuid::createUuid()));
    const QUuid finished = QUuid::createUuid();
    ASSERT_TRUE(vault.begin(draftFor(vault, finished, now.toSecsSinceEpoch())));
    writeBytes(vault.recoveryAudioPath(finished), fakeWav);

    AudioHistoryRetention::archiveRecordingIfEnabled(vault, audio, finished, now);

    const auto kept = vault.audioArchiveRecent(10);
    ASSERT_TRUE(kept);
    std::set<QUuid> dictations;
    for (const auto& record : *kept) dictations.insert(record.dictationID);
    EXPECT_EQ(dictations.count(finished) == 1, c.archived);
    EXPECT_EQ(dictations.count(old) == 1, c.oldStays);
  }
}

}  // namespace
}  // namespace pellumar::storage
