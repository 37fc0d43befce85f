#pragma once

namespace pellumar::storage {

// What an audio export writes beside the recordings.
struct AudioArchiveExportOptions {
  // Whether the manifest carries each recording's final transcript.
  bool includeTranscripts = false;
};

}  // namespace pellumar::storage
