/*
 * Records sounds instead of playing them. prepare checks the file and returns a handle carrying
 * its path; play and playSystemSound add to one list in call order, where a flag tells system
 * sound names from files.
 */
#include "pellumar/testing/fakes/FakeSoundPlayer.h"

#include <QFileInfo>

namespace pellumar::platform {

namespace {

class FakePreparedSound final : public PreparedSound {
 public:
  explicit FakePreparedSound(QString file) : file_(std::move(file)) {}
  QString file() const override { return file_; }

 private:
  QString file_;
};

}  // namespace

Expected<std::shared_ptr<PreparedSound>, SoundPlayerError> FakeSoundPlayer::prepare(const QString& wavFile) {
  std::lock_guard guard(mutex_);
  // The file must exist on disk, but its contents are not read. Marks are compared by the path as
  // written, so markUndecodable needs the same spelling as prepare.
  if (!QFileInfo(wavFile).isFile() || undecodable_.contains(wavFile)) {
    return unexpected(SoundPlayerError::unreadableFile(QStringLiteral("The sound %1 could not be read.").arg(wavFile)));
  }
  prepared_.push_back(wavFile);
  return std::shared_ptr<PreparedSound>(std::make_shared<FakePreparedSound>(wavFile));
}

void FakeSoundPlayer::play(const std::shared_ptr<PreparedSound>& sound, float volume) {
  std::lock_guard guard(mutex_);
  // The sound must not be null, as its path is read here.
  played_.push_back({sound->file(), volume, false});
}

void FakeSoundPlayer::playSystemSound(const QString& name, float volume) {
  std::lock_guard guard(mutex_);
  played_.push_back({name, volume, true});
}

void FakeSoundPlayer::markUndecodable(const QString& wavFile) {
  std::lock_guard guard(mutex_);
  undecodable_.insert(wavFile);
}

std::vector<FakeSoundPlayer::Played> FakeSoundPlayer::played() const {
  std::lock_guard guard(mutex_);
  return played_;
}

std::vector<QString> FakeSoundPlayer::prepared() const {
  std::lock_guard guard(mutex_);
  return prepared_;
}

void FakeSoundPlayer::clear() {
  std::lock_guard guard(mutex_);
  // Marks set by markUndecodable survive a clear.
  played_.clear();
  prepared_.clear();
}

}  // namespace pellumar::platform
