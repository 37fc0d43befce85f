#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <atomic>
#include <memory>
#include <optional>

#include "flow/commandline/CommandLineToolInstaller.h"
#include "flow/commandline/CommandLineToolSection.h"
#include "flow/filetranscription/FileTranscriptionCoordinator.h"
#include "flow/filetranscription/FileTranscriptionNotifier.h"
#include "pellumar/platform/notifications/DesktopNotifications.h"

namespace pellumar::app {

// The recordings given to transcribe, their coordinator and notices, and the command-line tool the
// Transcribe page installs (shell/wiring/FileTranscriptionWiring.cpp, shell/wiring/CommandLineToolWiring.cpp).
// PellumarApplication holds it; its assembly and wiring files fill it.
struct FileTranscriptionArea {
  QList<QUrl> pendingOpenedRecordings_;
  std::unique_ptr<FileTranscriptionCoordinator> fileTranscriptions_;
  std::unique_ptr<platform::DesktopNotifications> notifications_;
  std::unique_ptr<FileTranscriptionNotifier> transcriptNotifier_;
  QString fileManagerExecutable_;
  std::optional<CommandLineToolInstaller> commandLineTool_;
  CommandLineToolSection::PathCheck commandLineToolPathCheck_;
  // Whether a dictation is under way, for the file transcription's worker to read.
  std::shared_ptr<std::atomic<bool>> dictatingForFiles_ = std::make_shared<std::atomic<bool>>(false);
  // The failed jobs already told of.
  QSet<QUuid> reportedFileFailures_;
};

}  // namespace pellumar::app
