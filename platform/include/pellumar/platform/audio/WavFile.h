#pragma once

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/platform/audio/AudioCapture.h"

#include <QByteArray>
#include <QString>

namespace pellumar {

// Writes a mono 32-bit float WAV file. The samples go to a private temporary file beside the
// target; finish() completes the header and renames it into place, so a reader never sees a
// half-written recording at the target and a failed recording leaves nothing behind there.
class WavFileWriter {
 public:
  WavFileWriter() = default;
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  Status<FileSystemError> open(const QString& path, int sampleRate);
  bool isOpen() const { return fd_ >= 0; }
  Status<FileSystemError> write(const float* samples, long long count);
  long long framesWritten() const { return frames_; }
  int sampleRate() const { return sampleRate_; }
  // Completes the header, waits for the file to reach the disk and moves it to its path.
  Status<FileSystemError> finish();
  // The same without waiting for the disk: for scratch audio that is read at once and removed,
  // which a crash may lose without harm.
  Status<FileSystemError> finishScratch();
  // Closes and removes the temporary file; the path is left untouched.
  void abandon();

 private:
  Status<FileSystemError> complete(bool synced);

  int fd_ = -1;
  QString path_;
  QString temporaryPath_;
  int sampleRate_ = 0;
  long long frames_ = 0;
};

// What a WAV file holds: its format, frame count and (when asked) its sample bytes.
struct WavFileContents {
  AudioStreamFormat format;
  long long frames = 0;
  QByteArray data;  // interleaved frames, as stored
};

// Reads PCM 16-bit and IEEE float 32-bit WAV files (plain or extensible format headers); other
// encodings are refused as unsupported.
Expected<WavFileContents, FileSystemError> readWavFile(const QString& path, bool withData);

}  // namespace pellumar
