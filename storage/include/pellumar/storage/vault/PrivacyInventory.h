#pragma once

#include <QtGlobal>

namespace pellumar::storage {

// What the history holds that the privacy settings talk about.
struct PrivacyInventory {
  // Dictations of the standard history with a final transcript; the Recovery Inbox's are not.
  qint64 savedTranscriptCount = 0;
  qint64 recoveryAudioCount = 0;
};

}  // namespace pellumar::storage
