#pragma once

#include <QUuid>
#include <gtest/gtest.h>

#include "support/VaultDictations.h"

namespace pellumar::storage::testing {

// A dictation through its whole life: begun at `startedAt`, transcribed and inserted at
// `completedAt` (seconds since 1970). Its recovery file, when `withRecording`, stays beside it.
inline QUuid finishedDictation(DictationVault& vault, qint64 startedAt, qint64 completedAt,
                               bool withRecording = false) {
  const QUuid id = QUuid::createUuid();
  EXPECT_TRUE(vault.begin(draftFor(vault, id, startedAt)));
  if (withRecording) writeBytes(vault.recoveryAudioPath(id), fakeWav);
  EXPECT_TRUE(vault.markTranscribing(id, 2.0));
  EXPECT_TRUE(vault.storeTranscript(id, QStringLiteral("one two three"), QStringLiteral("One two three."),
                                    at(completedAt), 1, false, 2));
  EXPECT_TRUE(vault.markInsertion(id, DictationStatus::inserted));
  if (!withRecording) {
    EXPECT_TRUE(vault.clearRecoveryAudio(id));
  }
  return id;
}

// A dictation that failed with its recording kept for a retry.
inline QUuid failedDictation(DictationVault& vault, qint64 startedAt) {
  const QUuid id = QUuid::createUuid();
  EXPECT_TRUE(vault.begin(draftFor(vault, id, startedAt)));
  writeBytes(vault.recoveryAudioPath(id), fakeWav);
  EXPECT_TRUE(vault.markTranscribing(id, 2.0));
  EXPECT_TRUE(vault.markFailed(id, QStringLiteral("The engine stopped."), true, at(startedAt + 5)));
  return id;
}

// A dictation still being recorded.
inline QUuid recordingDictation(DictationVault& vault, qint64 startedAt) {
  const QUuid id = QUuid::createUuid();
  EXPECT_TRUE(vault.begin(draftFor(vault, id, startedAt)));
  return id;
}

}  // namespace pellumar::storage::testing
