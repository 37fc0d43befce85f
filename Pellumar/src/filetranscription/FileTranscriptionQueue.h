#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <stop_token>

#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/filetranscript/FileTranscript.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// The recordings handed to the application (opened with it, dropped on the tray panel), each
// transcribed in turn on this computer, off the main thread, giving way to live dictation, and
// saved as a text file named after the recording in the output folder of the file-transcription
// settings. Lives on the main thread; its signals arrive there.
class FileTranscriptionQueue final : public QObject {
  Q_OBJECT
 public:
  using RegistrySource = std::function<std::shared_ptr<const EngineRegistry>()>;

  FileTranscriptionQueue(RegistrySource registry, std::shared_ptr<SettingsStore> defaults, QObject* parent = nullptr);
  ~FileTranscriptionQueue() override;

  // Queues the files in order; the first starts at once when nothing runs.
  void enqueue(const QList<QUrl>& files);
  // Whether a dictation is under way; the running transcription polls it and gives way.
  void setDictating(bool dictating) { dictating_ = dictating; }
  int pendingCount() const { return static_cast<int>(queue_.size()) + (running_ ? 1 : 0); }

  // Where finished transcripts go when the settings name no folder: "Pellumar Transcripts" in the
  // user's documents folder.
  static QString defaultOutputFolder();
  // The text file for a transcript in `folder`: its title with "/" as "-", then " 2", " 3", …
  // up to 999 when the name is taken; an existing file is never overwritten. The path written.
  static Expected<QString, QString> writeText(const FileTranscript& transcript, const QString& folder);

 signals:
  void transcriptSaved(const QString& recording, const QString& textFile);
  void transcriptionFailed(const QString& recording, const QString& message);

 private:
  void startNext();
  void finished(const QUrl& file, const Expected<FileTranscript, QString>& outcome);

  RegistrySource registry_;
  std::shared_ptr<SettingsStore> defaults_;
  std::deque<QUrl> queue_;
  bool running_ = false;
  std::atomic<bool> dictating_ = false;
  std::stop_source stop_;
  std::unique_ptr<SerialDispatchQueue> worker_;
};

}  // namespace pellumar::app
