#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/audioexport/AudioArchiveExportError.h"
#include "pellumar/storage/audioexport/AudioArchiveExportOptions.h"
#include "pellumar/storage/vault/AudioArchiveRecord.h"

namespace pellumar::storage {

// Exports chosen archived recordings as one zip: a folder "PellumarAudioHistory" holding one WAV
// per recording and "manifest.json" describing them. The recordings are staged one at a time in
// a private folder (0700, files 0600) that is removed afterwards whatever happens, and the zip
// reaches the destination only at the end, by a rename in the destination's folder, so a failed
// export leaves an existing file there as it was. Runs on the caller's thread (never the main
// one: it reads and writes whole recordings).
namespace AudioArchiveExporter {

// The opened (plain) recording of an archive id; nothing when it cannot be opened.
using AudioProvider = std::function<Expected<std::optional<QByteArray>, VaultError>(const QUuid& archiveID)>;
// The final transcript of a dictation id, prepared beforehand.
using TranscriptProvider = std::function<std::optional<QString>(const QUuid& dictationID)>;

struct Environment {
  // Where the note naming the private work folder goes (the folder itself is beside the
  // destination).
  QString temporaryDirectory;
  std::function<QDateTime()> now;
};
// $XDG_RUNTIME_DIR (the system's temporary folder without one) and the clock.
Environment defaultEnvironment();

Status<AudioArchiveExportFailure> exportArchive(const std::vector<AudioArchiveRecord>& records,
                                                const AudioArchiveExportOptions& options, const QString& destination,
                                                const AudioProvider& audioData,
                                                const TranscriptProvider& transcriptProvider = {},
                                                const Environment& environment = defaultEnvironment());

// What exports a killed run left behind, named in `temporaryDirectory` (the Environment's):
// their work folders beside their destinations, with the opened recordings in them. Run at
// launch, before any export; answers how many folders were removed.
int sweepLeftovers(const QString& temporaryDirectory);

// The audio of the store's archive for the exporter: a recording whose sealed file is gone or no
// longer valid is "nothing", other failures (the key, say) pass on.
Expected<std::optional<QByteArray>, VaultError> openedOrNothing(Expected<QByteArray, VaultError> opened);

}  // namespace AudioArchiveExporter

}  // namespace pellumar::storage
