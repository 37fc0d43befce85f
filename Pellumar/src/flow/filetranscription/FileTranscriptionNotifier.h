#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/filetranscript/FileTranscript.h"
#include "pellumar/platform/notifications/DesktopNotifications.h"

namespace pellumar::app {

// The "Transcript ready" notice of a finished file transcription: the file's name and length,
// one notice per transcript (posted again, it replaces the first), all in one category; clicking
// it runs `openTranscripts`. A notice the desktop did not take (no notification server) is shown
// by `showInstead` (the overlay's notice) with the same title and body. Main thread only.
class FileTranscriptionNotifier final : public QObject {
  Q_OBJECT
 public:
  static inline const QString category = QStringLiteral("Pellumar.transcriptReady");

  FileTranscriptionNotifier(platform::DesktopNotifications& notifications, std::function<void()> openTranscripts,
                            std::function<void(const QString& title, const QString& body)> showInstead,
                            QObject* parent = nullptr);

  void transcriptReady(const FileTranscript& transcript);

  // The body's length: minutes and seconds ("01:15"), with hours from an hour on ("01:02:05"),
  // every field two digits; rounded to the nearest second, halves away from zero; a negative or
  // not-a-number length is "00:00".
  static QString durationText(double seconds);
  // "Interview.m4a — 01:15".
  static QString body(const FileTranscript& transcript);

 private:
  platform::DesktopNotifications& notifications_;
  RequiredHook<void()> openTranscripts_{"FileTranscriptionNotifier.openTranscripts"};
  RequiredHook<void(const QString& title, const QString& body)> showInstead_{"FileTranscriptionNotifier.showInstead"};
};

}  // namespace pellumar::app
